-- The sample game manager: every callback the host makes on the game manager table.
local json = require("rapidjson")
local LobbyArt = require("game/LobbyArt")

local GameMgr = {}
GameMgr.__index = GameMgr

local LOGGED_FRAMES = 3

function GameMgr.New()
    return setmetatable({ frame = 0, late = 0, keys = 0, paused = false, restarted = false }, GameMgr)
end

local function say(text)
    print("[sample] " .. text)
end

function GameMgr:Start()
    local setting = Corvina.AppSetting
    say("LuaGameEntry started on " .. setting.platform .. ", mode " .. setting.runningMode ..
        ", client " .. setting.version)
    local state = json.decode('{"lobby":{"machines":["Fortune","Dragon","Pearl"],"coins":25000}}')
    say("lobby has " .. #state.lobby.machines .. " machines and " .. state.lobby.coins .. " coins")
    say("state as JSON: " .. json.encode(state, { sort_keys = true }))
    self.restartFlag = setting.PersistentDataPath .. "/sample-restart-once"
    LobbyArt.Load()
end

function GameMgr.Update(self)
    self.frame = self.frame + 1
    if self.frame <= LOGGED_FRAMES then
        say("frame " .. self.frame .. ", time " .. string.format("%.3f", Engine.Time.time))
    end
    -- A soft restart on request: the flag file is consumed so it happens once.
    if self.frame == 10 and Corvina.FileUtil and Corvina.FileUtil.IsFileExist(self.restartFlag) then
        Corvina.FileUtil.DeleteFile(self.restartFlag)
        say("soft restart requested")
        Corvina.SlotsGameManager.Me:ReturnLaunchScene()
    end
end

function GameMgr.LateUpdate(self)
    self.late = self.late + 1
end

function GameMgr:OnAnyKeyPressed()
    self.keys = self.keys + 1
end

function GameMgr:OnGamePause(paused)
    self.paused = paused
    say(paused and "paused" or "resumed")
end

function GameMgr:OnGameQuit()
    say("quit after " .. self.frame .. " frames")
end

return GameMgr
