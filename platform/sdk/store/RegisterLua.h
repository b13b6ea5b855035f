#pragma once

namespace lua { class Registry; }

namespace sdk::store {

// Exposes the store types the game receives (products, their definition and
// metadata, subscription info) under Engine.Purchasing.
void RegisterStoreLua(lua::Registry& r);

}  // namespace sdk::store
