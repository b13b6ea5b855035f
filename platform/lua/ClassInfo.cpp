/*
 * Resolves instance members along a class's base chain and owns the process-wide map from C++ type
 * to exposed class. For creates a blank entry on first use; Find treats an entry as absent until
 * its fullName is set.
 */
#include "platform/lua/ClassInfo.h"

namespace lua {

namespace {
template <class M>
const OverloadSet* FindIn(const ClassInfo* c, M ClassInfo::*member, const std::string& k) {
    for (; c; c = c->base) {
        auto& m = c->*member;
        auto it = m.find(k);
        // The nearest class wins: a name found in a derived class hides the whole overload set of
        // the same name in its bases.
        if (it != m.end()) return it->second.get();
    }
    return nullptr;
}
}  // namespace

const OverloadSet* ClassInfo::FindMethod(const std::string& k) const { return FindIn(this, &ClassInfo::methods, k); }
const OverloadSet* ClassInfo::FindGetter(const std::string& k) const { return FindIn(this, &ClassInfo::getters, k); }
const OverloadSet* ClassInfo::FindSetter(const std::string& k) const { return FindIn(this, &ClassInfo::setters, k); }

ClassTable& ClassTable::Get() {
    // Never destroyed: a Lua state closed while the process exits still finalizes
    // boxes that point at their classes.
    static ClassTable* t = new ClassTable;
    return *t;
}

ClassInfo& ClassTable::For(std::type_index t) {
    auto& slot = byType_[t];
    if (!slot) {
        slot = std::make_unique<ClassInfo>();
        // The map owns the ClassInfo on the heap, so this pointer survives rehashing; order_
        // records creation order, which the map does not keep.
        order_.push_back(slot.get());
    }
    return *slot;
}

const ClassInfo* ClassTable::Find(std::type_index t) const {
    auto it = byType_.find(t);
    return it == byType_.end() || it->second->fullName.empty() ? nullptr : it->second.get();
}

std::vector<ClassInfo*> ClassTable::All() { return order_; }

}  // namespace lua
