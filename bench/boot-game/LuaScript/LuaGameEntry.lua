-- Ends the process at the first Lua update: the boot benchmark times start to here.
Corvina.SlotsGameManager.Me:SetLuaMgrUpdate({}, function() os.exit(0) end)
