// The main of every benchmark program: Google Benchmark's console output, plus every
// comparison line (PeerComparison) appended to the file named by CORVINA_BENCH_RESULTS,
// one tab-separated line each, for the table `make bench` prints at the end.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Undoes the label that PeerComparison::Report joins: "ms | openssl md5" gives "ms", "openssl md5"
// and an empty note.
std::vector<std::string> SplitLabel(const std::string& label) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        size_t bar = label.find(" | ", start);
        parts.push_back(label.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos) break;
        start = bar + 3;
    }
    // Pads a label without a note, so ReportRuns can index all three parts; a fourth part or later
    // is dropped.
    parts.resize(3);
    return parts;
}

class ResultsReporter : public benchmark::ConsoleReporter {
public:
    ResultsReporter(std::string program, const char* path)
        : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular), program_(std::move(program)),
          path_(path ? path : "") {}

    // The console output comes first and does not depend on the results file, which is skipped
    // when no path was given.
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        if (path_.empty()) return;
        for (const Run& run : runs) {
            // With repetitions the library also reports aggregates such as the mean; only measured
            // runs become lines.
            if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
            auto value = [&](const char* name) {
                auto it = run.counters.find(name);
                return it == run.counters.end() ? -1.0 : static_cast<double>(it->second);
            };
            // A missing counter reads as -1, so plain benchmarks are passed over, while a ratio of
            // 0 is still written.
            if (value("ratio") < 0) continue;
            std::vector<std::string> label = SplitLabel(run.report_label);
            // Opened to append for each line, so programs run one after another add to the same
            // file.
            FILE* f = std::fopen(path_.c_str(), "a");
            if (!f) continue;
            std::fprintf(f, "%s\t%s\t%s\t%.6g\t%s\t%.6g\t%.6g\t%.6g\t%s\n", program_.c_str(), run.benchmark_name().c_str(),
                         label[0].c_str(), value("ours"), label[1].c_str(), value("peer"), value("ratio"), value("goal"),
                         label[2].c_str());
            std::fclose(f);
        }
    }

private:
    std::string program_;
    std::string path_;
};

}  // namespace

int main(int argc, char** argv) {
    // Initialize takes the library's own flags out of argv first; what is left over counts as
    // unrecognized.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    ResultsReporter reporter(std::filesystem::path(argv[0]).filename().string(), std::getenv("CORVINA_BENCH_RESULTS"));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
