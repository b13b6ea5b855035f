#pragma once

// Exposes every Lua-facing class of the host to the binding (once per process).
void RegisterAllLua();
