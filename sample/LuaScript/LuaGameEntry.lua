-- The sample game's entry module: registers the game manager table with the host
-- and runs a tiny "lobby" that logs its first frames.
local GameMgr = require("game/GameMgr")

local mgr = GameMgr.New()
Corvina.SlotsGameManager.Me:SetLuaMgrUpdate(mgr, GameMgr.Update)
Corvina.SlotsGameManager.Me:SetLuaLateUpdate(GameMgr.LateUpdate)
mgr:Start()
