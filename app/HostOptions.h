#pragma once
#include <string>

// What the command line chose.
struct HostOptions {
    std::string editorDir;    // development pipeline: project folder with LuaScript/
    std::string dataDir;      // persistent data folder
    std::string packageDir;   // application package folder (device pipeline)
    std::string centerUrl;    // center server base URL
    long long frames = -1;    // stop after this many frames; -1 runs until quit
    std::string logLevel = "warn";
};
