-- A slot machine of the inner game: three reels, a fixed strip, one payline.
local Fortune = {}

local STRIP = { "7", "BAR", "CHERRY", "BELL", "BAR", "CHERRY", "7", "BELL" }
local PAYS = { ["7"] = 50, BAR = 10, BELL = 5, CHERRY = 2 }

function Fortune.Spin(seed)
    local a = (seed * 1103515245 + 12345) % 2147483648
    local stops = {}
    for reel = 1, 3 do
        a = (a * 1103515245 + 12345) % 2147483648
        stops[reel] = STRIP[(a % #STRIP) + 1]
    end
    local win = 0
    if stops[1] == stops[2] and stops[2] == stops[3] then win = PAYS[stops[1]] end
    return stops, win
end

return Fortune
