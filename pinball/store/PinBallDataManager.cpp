/*
 * Keeps plinko runs in two All_moves messages: GetPath draws from one and AddToDict appends to the
 * other. In recorder mode both pointers name the same message, and that identity is how the
 * constructor and Save tell the modes apart. A run's id is its position in allmoves, and the key
 * lists hold those ids, so runs may be appended but not removed or reordered. WriteToProto
 * converts a ball's result and passes it to AddToDict, which saves when a key reaches ListMax.
 */
#include "pinball/store/PinBallDataManager.h"

#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>
#include <google/protobuf/util/json_util.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "host/content/AssetsManager.h"
#include "pinball/store/RunJson.h"
#include "host/util/LogUtil.h"
#include "host/util/StringFormat.h"
#include "platform/assets/TextAsset.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Random.h"

namespace Corvina {
namespace {

// ParseFromArray takes an int length, hence the size test before the cast. Zero bytes parse as an
// empty message, which is what lets a newly created recorder file load.
std::shared_ptr<All_moves> Parse(std::string_view bytes, const std::string& what) {
    auto moves = std::make_shared<All_moves>();
    if (bytes.size() > static_cast<size_t>(INT32_MAX) || !moves->ParseFromArray(bytes.data(), static_cast<int>(bytes.size())))
        throw std::runtime_error(Format("The move file {0} is not a valid All_moves message", what));
    return moves;
}

// Logs a failed creation; the exception still reaches the caller.
template <class F>
std::unique_ptr<PinBallDataManager> Create(F make) {
    try {
        return make();
    } catch (const std::exception& e) {
        LogUtil::Error(Format("PinBallDataManager: {0}", e.what()));
        throw;
    }
}

}  // namespace

PinBallDataManager::PinBallDataManager(std::shared_ptr<All_moves> filedata, std::shared_ptr<All_moves> data,
                                       std::string targetFile)
    : _filedata(std::move(filedata)), _data(std::move(data)), _targetFile(std::move(targetFile)) {
    // Recorder mode continues the numbering of the file: with 10 runs loaded, the next id is 10.
    // Game mode keeps 0 because its message for new runs starts empty.
    if (_filedata == _data) _moveIndex = _data->allmoves_size();
    const auto& dic = _filedata->movedic();
    // Walks the known keys, not the file's, so a full list under an unknown key does not bring
    // _fullEntry nearer to totalEntry.
    for (const auto& key : AllKeys()) {
        auto it = dic.find(key);
        if (it != dic.end() && it->second.idlist_size() >= ListMax && _isFull.insert(key).second) ++_fullEntry;
    }
}

std::unique_ptr<PinBallDataManager> PinBallDataManager::FromBytes(std::string_view bytes) {
    return std::unique_ptr<PinBallDataManager>(
        new PinBallDataManager(Parse(bytes, AssetPath), std::make_shared<All_moves>(), TargetPath));
}

std::unique_ptr<PinBallDataManager> PinBallDataManager::ForRecorder(const std::string& folder) {
    const std::string path = (std::filesystem::path(folder) / TargetPath).string();
    std::error_code ec;
    if (!std::filesystem::exists(path, ec) && !engine::WriteFileAtomic(path, ""))
        throw std::runtime_error(Format("Can't create {0}: {1}", path, std::strerror(errno)));
    std::string bytes;
    if (!engine::ReadWholeFile(path, bytes)) throw std::runtime_error(Format("Can't read {0}", path));
    auto moves = Parse(bytes, path);
    // Passing one pointer twice selects recorder mode. The target includes the folder, so an
    // absolute folder keeps it valid after the working folder changes.
    return std::unique_ptr<PinBallDataManager>(new PinBallDataManager(moves, moves, path));
}

PinBallDataManager& PinBallDataManager::Me() {
    if (!_me) {
        // _me is assigned after Create returns, so a failure leaves it null and the next call
        // tries again.
        _me = Create([] {
            if (!AssetsManager::Me) throw std::runtime_error("AssetsManager is not initialized");
            auto asset = AssetsManager::Me->LoadAsset<engine::TextAsset>(AssetPath);
            if (!asset) throw std::runtime_error(Format("The move asset {0} was not found", AssetPath));
            return FromBytes(asset->text());
        });
    }
    return *_me;
}

PinBallDataManager& PinBallDataManager::FakeMe() {
    if (!_me) _me = Create([] { return ForRecorder(std::filesystem::current_path().string()); });
    return *_me;
}

void PinBallDataManager::Reset() { _me.reset(); }

std::vector<std::string> PinBallDataManager::AllKeys() {
    std::vector<std::string> keys;
    keys.reserve(totalEntry);
    // 5 ports, 4 * 4 * 4 counts and 11 buckets make 5 * 64 * 11 = 3520 keys, which must match
    // totalEntry.
    for (int port = 1; port <= 5; ++port)
        for (int c1 = 0; c1 <= 3; ++c1)
            for (int c2 = 0; c2 <= 3; ++c2)
                for (int c3 = 0; c3 <= 3; ++c3)
                    for (int bucket = 1; bucket <= 11; ++bucket)
                        keys.push_back(Format("Port{0}%{1}%{2}%{3}%reward{4}", port, c1, c2, c3, bucket));
    return keys;
}

std::string PinBallDataManager::GetPath(const std::string& moveKey) const {
    // That bucket was never recorded for this key; its neighbour stands in.
    const std::string& key = moveKey == "Port5%1%1%0%reward10" ? std::string("Port5%1%1%0%reward8") : moveKey;
    const auto& dic = _filedata->movedic();
    auto it = dic.find(key);
    if (it == dic.end() || it->second.idlist_size() == 0)
        throw std::out_of_range(Format("The given key '{0}' was not present in the dictionary.", key));
    const auto& ids = it->second.idlist();
    // The upper bound is excluded: three ids give index 0, 1 or 2. The empty list was refused
    // above because it leaves nothing to draw.
    const int id = ids[engine::Random::Range(0, ids.size())];
    // A hand-edited or damaged file may list ids it does not hold.
    if (id < 0 || id >= _filedata->allmoves_size())
        throw std::out_of_range(Format("The move file lists run {0} under '{1}' but holds {2} runs", id, key,
                                       _filedata->allmoves_size()));
    std::string json;
    AppendRunJson(_filedata->allmoves(id), json);
    return json;
}

void PinBallDataManager::WriteToProto(const PinBallResult& result, const std::map<int, int>& rewards,
                                      const std::string& moveKey) {
    ++_runsOffered;
    // The first run offered after the last key filled triggers one more save, made before that run
    // is added; later ones return at once.
    if (_fullEntry >= totalEntry) {
        if (_written) return;
        _written = true;
        Save();
    }
    Pinball_moves run;
    run.set_bucket(result.b);
    run.set_port(result.p);
    run.set_endframe(result.ef);
    run.mutable_startpos()->set_x(result.sp.x);
    run.mutable_startpos()->set_y(result.sp.y);
    for (const auto& [index, count] : rewards) {
        if (index < 1 || index > 99) continue;  // walls and the unset index are no pegs
        auto* r = run.add_rewards();
        r->set_rewardid(index);
        r->set_count(count);
    }
    // Hits keep wall indices such as 1001, unlike the rewards, which are limited to pegs.
    for (const auto& hit : result.h) {
        auto* h = run.add_hits();
        h->set_frame(hit.f);
        h->set_obstacleindex(hit.i);
        h->mutable_pos()->set_x(hit.p.x);
        h->mutable_pos()->set_y(hit.p.y);
        h->mutable_velocity()->set_x(hit.v.x);
        h->mutable_velocity()->set_y(hit.v.y);
    }
    AddToDict(std::move(run), moveKey);
}

void PinBallDataManager::AddToDict(Pinball_moves pb, const std::string& moveKey) {
    auto& dic = *_data->mutable_movedic();
    auto it = dic.find(moveKey);
    if (it != dic.end()) {
        auto& list = *it->second.mutable_idlist();
        if (list.size() < ListMax) {
            // The list entry, the run's own id and its position in allmoves must be the same
            // number, so the index moves on last.
            list.Add(_moveIndex);
            pb.set_id(_moveIndex);
            *_data->add_allmoves() = std::move(pb);
            ++_moveIndex;
        }
        // insert reports true the first time, so a key is counted and saved once; a fourth run
        // also finds three entries here but changes nothing.
        if (list.size() == ListMax && _isFull.insert(moveKey).second) {
            ++_fullEntry;
            Save();
        }
        return;
    }
    Move_ID_List list;
    list.add_idlist(_moveIndex);
    pb.set_id(_moveIndex);
    *_data->add_allmoves() = std::move(pb);
    dic[moveKey] = list;
    ++_moveIndex;
    if (list.idlist_size() >= ListMax && _isFull.insert(moveKey).second) ++_fullEntry;
}

void PinBallDataManager::Save() const {
    std::string bytes;
    {
        // Deterministic so that the same runs always give the same file.
        google::protobuf::io::StringOutputStream stream(&bytes);
        // The coded stream may hold bytes back until it is destroyed, so the string is used only
        // after this block closes.
        google::protobuf::io::CodedOutputStream out(&stream);
        out.SetSerializationDeterministic(true);
        if (!_data->SerializeToCodedStream(&out)) throw std::runtime_error("Can't serialize the move records");
    }
    if (_data != _filedata) {
        // Game mode holds only this process's runs: never replace a longer recording with them.
        All_moves existing;
        std::ifstream in(_targetFile, std::ios::binary);
        // Only a readable file with more runs blocks the write: 3 taken against 5 on disk throws,
        // while a missing, unparsable or equally long file is replaced.
        if (in && existing.ParseFromIstream(&in) && existing.allmoves_size() > _data->allmoves_size())
            throw std::runtime_error(Format("{0} holds {1} runs; not replacing it with {2}", _targetFile,
                                            existing.allmoves_size(), _data->allmoves_size()));
    }
    if (!engine::WriteFileAtomic(_targetFile, bytes))
        throw std::runtime_error(Format("Can't write {0}: {1}", _targetFile, std::strerror(errno)));
}

}  // namespace Corvina
