-- The entry module: pulls in a nested module by a backslash path.
local main = require("ui\\main")
return { name = "LuaGameEntry", main = main.name, button = main.button }
