-- The lobby's art: the content indexes go into the cache, the asset manager starts
-- over them, downloads what the lobby needs, then loads the logo and the welcome text
-- and puts up the welcome panel, a prefab from the lobby bundle.
local LobbyArt = {}

local INDEX_FILES = {
    "other_asset_info.json", "machine_asset_info.json", "externalnews_asset_info.json",
    "innergame_file_list.json", "outergame_file_list.json", "externalnews_file_list.json",
    "other_bundle_info", "machine_bundle_info", "externalnews_bundle_info",
}
local LOGO = "Assets/UIAssets/Lobby/logo.png"
local WELCOME = "Assets/Data/welcome.txt"
local PANEL = "Assets/UIAssets/Lobby/welcome_panel.prefab"

local function say(text) print("[sample] " .. text) end

local function ShowLobby()
    local mgr = Corvina.AssetsManager.Me
    local logo = mgr:LoadAsset(LOGO, Engine.Texture2D)
    local welcome = mgr:LoadAsset(WELCOME, Engine.TextAsset)
    if logo then say("lobby logo " .. logo.width .. "x" .. logo.height) end
    if welcome then say("welcome text: " .. welcome.text) end
    local prefab = mgr:LoadAsset(PANEL, Engine.GameObject)
    if not prefab then return end
    local panel = Engine.Object.Instantiate(prefab)
    local logoImage = panel.transform:Find("Logo"):GetComponent(Engine.UI.Image)
    local title = panel.transform:Find("Title"):GetComponent(Engine.UI.Text)
    say("welcome panel " .. panel.name .. ": " .. title.m_Text .. ", logo sprite " .. logoImage.m_Sprite.name ..
        " " .. logoImage.m_Sprite.rect.width .. "x" .. logoImage.m_Sprite.rect.height)
end

local function StartAssets()
    Corvina.AssetsManager.Init()
    local mgr = Corvina.AssetsManager.Me
    mgr:DownloadAssetsAllDependencies({ LOGO, WELCOME, PANEL }, nil, function()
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
