-- A file whose name holds a dot: found by require("a.b"), dots stay as they are.
return "a.b"
