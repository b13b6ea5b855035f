return { name = "Fortune" }
