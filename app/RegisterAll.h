#pragma once

// Exposes every Lua-facing class of the host to the binding (once per process).
void RegisterAllLua();
// Installs the stand-ins of what the application package brings along (the
// notification plug-in's classes, the audio host resource).
void InstallPlatformStandIns();
