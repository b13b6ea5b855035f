-- The lobby's art: the content indexes go into the cache, the asset manager starts
-- over them, downloads what the lobby needs, then loads the logo and the welcome text.
local LobbyArt = {}

local INDEX_FILES = {
    "other_asset_info.json", "machine_asset_info.json", "externalnews_asset_info.json",
    "innergame_file_list.json", "outergame_file_list.json", "externalnews_file_list.json",
    "other_bundle_info", "machine_bundle_info", "externalnews_bundle_info",
}
local LOGO = "Assets/UIAssets/Lobby/logo.png"
local WELCOME = "Assets/Data/welcome.txt"

local function say(text) print("[sample] " .. text) end

local function ShowLobby()
    local mgr = Corvina.AssetsManager.Me
    local logo = mgr:LoadAsset(LOGO, Engine.Texture2D)
    local welcome = mgr:LoadAsset(WELCOME, Engine.TextAsset)
    if logo then say("lobby logo " .. logo.width .. "x" .. logo.height) end
    if welcome then say("welcome text: " .. welcome.text) end
end

local function StartAssets()
    Corvina.AssetsManager.Init()
    local mgr = Corvina.AssetsManager.Me
    mgr:DownloadAssetsAllDependencies({ LOGO, WELCOME }, nil, function()
        say("lobby bundles are in the cache")
        ShowLobby()
    end, nil)
end

function LobbyArt.Load()
    if not Corvina.AppSetting.simulatePhoneMode then return end
    local http = Corvina.NetworkEx.HttpClient.Me
    local link = Corvina.LinkManager.Me:GetCurrentLink()
    local cache = Corvina.AppSetting.GameCachePath
    local left = #INDEX_FILES
    for _, name in ipairs(INDEX_FILES) do
        http:Request(Corvina.NetworkEx.HttpMethod.Get, link .. "/sample_index/" .. name, function(ok, response)
            if not ok then
                say("could not fetch " .. name)
                return
            end
            Corvina.FileUtil.WriteAllBytes(cache .. "/" .. name, response.Bytes)
            left = left - 1
            if left == 0 then StartAssets() end
        end)
    end
end

return LobbyArt
