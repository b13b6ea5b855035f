#pragma once
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "pinball/proto/pinball_moves.pb.h"
#include "pinball/store/PinBallResult.h"

namespace lua { class Registry; }

namespace Corvina {

// The store of recorded plinko ball runs: hands the Lua game one random run of a
// move key as JSON, and takes the recorder's runs, at most ListMax per key,
// rewriting the move file whenever a key fills up. One process-wide instance whose
// mode (game or recorder) is fixed by whichever of Me and FakeMe runs first.
// Main thread only.
class PinBallDataManager {
public:
    // The move file shipped with the game's art, read in game mode.
    static inline const std::string AssetPath = "Assets/UIAssets/Pllinko/Data/PllinkoData_test1.txt";
    // The recorder's move file, relative to its working folder.
    static inline const std::string TargetPath = "PllinkoData_test1.dat";
    static constexpr int ListMax = 3;        // runs per key
    static constexpr int totalEntry = 3520;  // number of move keys

    // The store; created in game mode (move asset through AssetsManager.Me) when
    // there is none yet. Throws when the asset is missing or unparsable; no store remains.
    static PinBallDataManager& Me();
    // The store; created in recorder mode over TargetPath in the current working
    // folder when there is none yet. Throws when the file can't be read or parsed.
    static PinBallDataManager& FakeMe();
    // Drops the store so that the next Me or FakeMe creates it again.
    static void Reset();

    // A game-mode store over the bytes of a move file. Throws on unparsable bytes.
    static std::unique_ptr<PinBallDataManager> FromBytes(std::string_view bytes);
    // A recorder-mode store continuing folder/TargetPath (created empty when absent).
    static std::unique_ptr<PinBallDataManager> ForRecorder(const std::string& folder);

    PinBallDataManager(const PinBallDataManager&) = delete;
    PinBallDataManager& operator=(const PinBallDataManager&) = delete;

    // One recorded run of moveKey, drawn uniformly, as canonical proto3 JSON.
    // Throws std::out_of_range when the file holds no run for the key.
    std::string GetPath(const std::string& moveKey) const;
    // Takes one finished run; rewards maps obstacle index to hit count (only 1..99
    // are kept). Write failures of the move file throw.
    void WriteToProto(const PinBallResult& result, const std::map<int, int>& rewards, const std::string& moveKey);
    // Files a built run under moveKey (dropped when the key already holds ListMax runs).
    void AddToDict(Pinball_moves pb, const std::string& moveKey);
    // Does nothing; the Lua game calls it with its table.
    void BindLua() {}

    // Every move key, port outermost, then c1, c2, c3, bucket innermost.
    static std::vector<std::string> AllKeys();

    // The keys that hold ListMax runs and how many there are.
    const std::set<std::string>& isFull() const { return _isFull; }
    int fullEntry() const { return _fullEntry; }
    // The id the next appended run gets.
    int moveIndex() const { return _moveIndex; }
    // Runs handed to WriteToProto so far, kept or not.
    int runsOffered() const { return _runsOffered; }
    // True once data was written after every key became full.
    bool written() const { return _written; }
    // The runs GetPath serves; the runs taken and written to the move file.
    const All_moves& filedata() const { return *_filedata; }
    const All_moves& data() const { return *_data; }

    // Writes the taken runs to the move file now (temporary file renamed into place),
    // so runs of keys that did not fill yet are kept when a recording stops. Throws on
    // a write failure, and in game mode when the file holds more runs than were taken.
    void Save() const;

private:
    PinBallDataManager(std::shared_ptr<All_moves> filedata, std::shared_ptr<All_moves> data, std::string targetFile);

    static inline std::unique_ptr<PinBallDataManager> _me;

    std::shared_ptr<All_moves> _filedata;  // served by GetPath
    std::shared_ptr<All_moves> _data;      // takes new runs; the same message in recorder mode
    std::string _targetFile;               // where data is written
    std::set<std::string> _isFull;         // keys holding ListMax runs
    int _fullEntry = 0;
    int _moveIndex = 0;
    int _runsOffered = 0;
    bool _written = false;
};

// PinBallDataManager in Lua (global namespace).
void ExposePinBallDataManager(lua::Registry& r);

}  // namespace Corvina
