// Fuzzer bytes as a downloaded bundle (see BundleFuzzInput.h) recompressed into its
// runtime form: whatever succeeds opens again with the same entries and bytes.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/assets/AssetBundleRecompress.h"
#include "platform/assets/BundleFile.h"
#include "platform/assets/BundleFuzzInput.h"

// A refusal must come with a text, and a success must give a runtime bundle equal to the source.
// No CRC is expected, so random input is not turned away for that.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace fz = engine::bundle::fuzz;
    static const std::string in = fz::ScratchPath("recompress-fuzz-in"), out = fz::ScratchPath("recompress-fuzz-out");
    // The paths are the same for each input of this process, so the output of an earlier run is
    // removed below; otherwise it could be taken for the result of this one.
    fz::WriteBundleFile(in, data, size);
    ::unlink(out.c_str());
    std::string text;
    std::string result = engine::RecompressAssetBundle(in, out, 0, &text);
    if (result != "Success") {
        if (text.empty()) std::abort();
        return 0;
    }
    std::string error;
    auto source = engine::bundle::BundleFile::Open(in, &error);
    auto runtime = engine::bundle::BundleFile::Open(out, &error);
    if (!source || !runtime || runtime->form() != engine::bundle::Form::Runtime) std::abort();
    // The counts are compared first because the loop pairs entries by index, which also requires
    // both forms to list them in the same order.
    if (source->entries().size() != runtime->entries().size()) std::abort();
    for (size_t i = 0; i < source->entries().size(); ++i) {
        std::string a, b;
        if (!source->Read(source->entries()[i], a, &error) || !runtime->Read(runtime->entries()[i], b, &error) || a != b)
            std::abort();
    }
    return 0;
}
