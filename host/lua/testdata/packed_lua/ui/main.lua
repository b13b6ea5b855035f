local button = require("ui\\\\widgets\\\\button")
return { name = "ui/main", button = button.label }
