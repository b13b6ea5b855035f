-- The device-boot fixture game: proves both bundles loaded and the game runs.
local machine = require("machine")
started = "yes"
machineName = machine.name
frames = 0
Corvina.SlotsGameManager.Me:SetLuaMgrUpdate({}, function() frames = frames + 1 end)
