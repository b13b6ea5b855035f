return { label = "Spin" }
