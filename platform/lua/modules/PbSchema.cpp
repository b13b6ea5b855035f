/*
 * Turns protobuf file descriptions into flat type, enum and field records that can be looked up by
 * name or number. Build feeds the files to a descriptor pool, imports first, and Builder then
 * works in two passes: AddFile registers the messages and enums, and Finish fills in the fields,
 * which may point at any registered type, before it builds the lookup indexes. Pointers and string
 * views between the records rely on the deques keeping their elements in place, so records must
 * not be removed or renamed once Finish has run.
 */
#include "platform/lua/modules/PbSchema.h"

#include <algorithm>
#include <functional>
#include <set>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>

namespace lua::modules::pb {

namespace gp = google::protobuf;

namespace {

// Numbers up to this get a direct slot in the per-type lookup.
constexpr uint32_t kDenseNumbers = 1024;

uint8_t WireTypeOf(FieldType type) {
    switch (type) {
    case FieldType::Double:
    case FieldType::Fixed64:
    case FieldType::Sfixed64: return kFixed64;
    case FieldType::Float:
    case FieldType::Fixed32:
    case FieldType::Sfixed32: return kFixed32;
    case FieldType::String:
    case FieldType::Bytes:
    case FieldType::Message: return kLengthDelimited;
    case FieldType::Group: return kStartGroup;
    default: return kVarint;
    }
}

// Writes the tag, the number shifted left by 3 plus the wire type, as a varint and returns its
// length. Field 16 with wire type 2 gives 130, so the bytes are 0x82 0x01. Field numbers below
// 2^29 keep the value within 32 bits, so out needs at most five bytes.
uint8_t EncodeTag(uint32_t number, uint8_t wire, uint8_t* out) {
    uint32_t v = (number << 3) | wire;
    uint8_t n = 0;
    while (v >= 0x80) {
        out[n++] = static_cast<uint8_t>(v | 0x80);
        v >>= 7;
    }
    out[n++] = static_cast<uint8_t>(v);
    return n;
}

class FirstError : public gp::DescriptorPool::ErrorCollector {
public:
    void AddError(const std::string& filename, const std::string& element, const gp::Message*, ErrorLocation,
                  const std::string& message) override {
        // One collector serves the whole build, so text keeps the first message and ignores later
        // ones.
        if (!text.empty()) return;
        text = filename;
        if (!element.empty()) text += ": " + element;
        text += ": " + message;
    }
    std::string text;
};

} // namespace

const char* FieldTypeName(FieldType type) {
    static const char* const kNames[] = {"",        "double",  "float",    "int64",    "uint64", "int32", "fixed64",
                                         "fixed32", "bool",    "string",   "group",    "message", "bytes", "uint32",
                                         "enum",    "sfixed32", "sfixed64", "sint32",  "sint64"};
    // Type numbers start at 1, so slot 0 is empty, and a number past the table also yields an
    // empty string.
    auto i = static_cast<size_t>(type);
    return i < sizeof kNames / sizeof kNames[0] ? kNames[i] : "";
}

// Sorts the fields, then sizes the direct table to the highest number below 1024 plus one. Numbers
// 1, 3 and 2000 give dense_ = {0, 1, 0, 2}: a slot holds the index plus one, zero means no field,
// and 2000 is left to FindSparse. It has to run again if fields changes, since both lookups depend
// on the order.
void PbType::Index() {
    std::sort(fields.begin(), fields.end(), [](const PbField& a, const PbField& b) { return a.number < b.number; });
    uint32_t dense = 0;
    for (const PbField& f : fields)
        if (static_cast<uint32_t>(f.number) < kDenseNumbers) dense = std::max(dense, static_cast<uint32_t>(f.number) + 1);
    dense_.assign(dense, 0);
    for (size_t i = 0; i < fields.size(); ++i)
        if (static_cast<uint32_t>(fields[i].number) < dense) dense_[static_cast<size_t>(fields[i].number)] = static_cast<int>(i + 1);
}

// Binary search, valid only after Index has sorted the fields. lower_bound stops at the first
// number not below the one sought, so the number is compared again to tell a hit from a gap.
const PbField* PbType::FindSparse(uint32_t number) const {
    auto it = std::lower_bound(fields.begin(), fields.end(), number,
                               [](const PbField& f, uint32_t n) { return static_cast<uint32_t>(f.number) < n; });
    return it != fields.end() && static_cast<uint32_t>(it->number) == number ? &*it : nullptr;
}

const PbField* PbType::FindByName(std::string_view name) const {
    for (const PbField& f : fields)
        if (f.name == name) return &f;
    return nullptr;
}

// The name keys are views into the strings in values, so values must not change after this call.
void PbEnum::Index() {
    for (size_t i = 0; i < values.size(); ++i) {
        byName_.emplace(values[i].name, i);
        byNumber_.emplace(values[i].number, i); // keeps the first of aliases
    }
}

const PbEnumValue* PbEnum::FindByName(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : &values[it->second];
}

const PbEnumValue* PbEnum::FindByNumber(int32_t number) const {
    auto it = byNumber_.find(number);
    return it == byNumber_.end() ? nullptr : &values[it->second];
}

// Turns the pool's descriptors into PbType / PbEnum records.
class PbSchema::Builder {
public:
    explicit Builder(PbSchema& schema) : s_(schema) {}

    // First pass: only registers the types, because a field may refer to a message declared
    // further down.
    void AddFile(const gp::FileDescriptor* file) {
        bool proto3 = file->syntax() == gp::FileDescriptor::SYNTAX_PROTO3;
        for (int i = 0; i < file->message_type_count(); ++i) AddMessage(file->message_type(i), proto3);
        for (int i = 0; i < file->enum_type_count(); ++i) AddEnum(file->enum_type(i));
    }

    void Finish() {
        for (auto& [descriptor, type] : typeOf_) FillFields(descriptor, *type);
        // Index sorts the fields, so the positions stored in defaultFields and in the oneofs can
        // only be taken afterwards.
        for (PbType& t : s_.types_) {
            t.Index();
            for (size_t i = 0; i < t.fields.size(); ++i) {
                const PbField& f = t.fields[i];
                if (f.fillsDefault) t.defaultFields.push_back(static_cast<int>(i));
                if (f.oneof >= 0) t.oneofs[static_cast<size_t>(f.oneof)].members.push_back(static_cast<int>(i));
            }
        }
        for (PbEnum& e : s_.enums_) e.Index();
        // The keys skip the leading dot and view into fullName, which stays put because the record
        // lives in a deque.
        for (const PbType& t : s_.types_) s_.typeByName_.emplace(std::string_view(t.fullName).substr(1), &t);
        for (const PbEnum& e : s_.enums_) s_.enumByName_.emplace(std::string_view(e.fullName).substr(1), &e);
    }

private:
    // Returns the 1-based slot of a name, adding it on first sight: the first name gets 1 and sits
    // at names_[0]. A field and an enum value with equal names share a slot.
    int Intern(const std::string& name) {
        auto [it, inserted] = interned_.emplace(name, static_cast<int>(s_.names_.size() + 1));
        if (inserted) s_.names_.push_back(name);
        return it->second;
    }

    void AddMessage(const gp::Descriptor* d, bool proto3) {
        // Growing a deque at its end keeps references valid, so the pointers stored below survive
        // the recursion into nested types. Map entry types are nested types too and come in the
        // same way.
        PbType& t = s_.types_.emplace_back();
        t.fullName = "." + d->full_name();
        t.name = d->name();
        t.proto3 = proto3;
        t.mapEntry = d->options().map_entry();
        typeOf_.emplace_back(d, &t);
        types_.emplace(d, &t);
        for (int i = 0; i < d->nested_type_count(); ++i) AddMessage(d->nested_type(i), proto3);
        for (int i = 0; i < d->enum_type_count(); ++i) AddEnum(d->enum_type(i));
    }

    void AddEnum(const gp::EnumDescriptor* d) {
        PbEnum& e = s_.enums_.emplace_back();
        e.fullName = "." + d->full_name();
        e.name = d->name();
        for (int i = 0; i < d->value_count(); ++i) {
            const gp::EnumValueDescriptor* v = d->value(i);
            e.values.push_back(PbEnumValue{v->name(), v->number(), Intern(v->name())});
        }
        enums_.emplace(d, &e);
    }

    void FillFields(const gp::Descriptor* d, PbType& t) {
        // Synthetic oneofs, which protobuf wraps around proto3 optional fields, are left out. They
        // follow the real ones, so the index of a real oneof fits this list.
        for (int i = 0; i < d->real_oneof_decl_count(); ++i) t.oneofs.push_back(PbOneof{d->oneof_decl(i)->name(), {}});
        for (int i = 0; i < d->field_count(); ++i) t.fields.push_back(MakeField(d->field(i)));
    }

    PbField MakeField(const gp::FieldDescriptor* fd) {
        PbField f;
        f.name = fd->name();
        f.number = fd->number();
        f.type = static_cast<FieldType>(fd->type());
        f.wireType = WireTypeOf(f.type);
        f.repeated = fd->is_repeated();
        f.required = fd->is_required();
        f.map = fd->is_map();
        f.packed = fd->is_packed();
        f.packable = fd->is_packable();
        f.implicitPresence = !f.repeated && !fd->has_presence();
        bool scalar = f.type != FieldType::Message && f.type != FieldType::Group;
        // containing_oneof also sees synthetic oneofs, so a proto3 optional field does not
        // qualify, while a proto2 optional field outside a oneof does. real_containing_oneof below
        // skips the synthetic ones and leaves oneof at -1 for them.
        f.fillsDefault = !f.repeated && scalar && fd->containing_oneof() == nullptr;
        if (const gp::OneofDescriptor* o = fd->real_containing_oneof()) f.oneof = o->index();
        f.nameIndex = Intern(f.name);
        if (fd->message_type()) {
            auto it = types_.find(fd->message_type());
            // A placeholder type is not in the map, so the pointer stays null while typeName still
            // tells which type is wanted.
            f.message = it == types_.end() ? nullptr : it->second;
            f.typeName = "." + fd->message_type()->full_name();
        } else if (fd->enum_type()) {
            auto it = enums_.find(fd->enum_type());
            f.enumType = it == enums_.end() ? nullptr : it->second;
            f.typeName = "." + fd->enum_type()->full_name();
        } else {
            f.typeName = FieldTypeName(f.type);
        }
        f.tagLength = EncodeTag(static_cast<uint32_t>(f.number), f.wireType, f.tag);
        // A packable field gets both tags whatever its packed flag says: for number 1 and type
        // int32 they are 0x08 and 0x0A.
        if (f.packable) f.packedTagLength = EncodeTag(static_cast<uint32_t>(f.number), kLengthDelimited, f.packedTag);
        if (fd->has_default_value()) {
            // The descriptor offers defaults as typed values; its proto form carries the text,
            // such as the value name for an enum.
            gp::FieldDescriptorProto proto;
            fd->CopyTo(&proto);
            f.hasDeclaredDefault = true;
            f.declaredDefault = proto.default_value();
        }
        // The getter has to match cpp_type, as protobuf aborts on a mismatch. Without a declared
        // default it returns zero, an empty string or the enum's first value, so the typed default
        // is filled either way. CPPTYPE_STRING covers bytes as well.
        switch (fd->cpp_type()) {
        case gp::FieldDescriptor::CPPTYPE_INT32: f.defaultInt = fd->default_value_int32(); break;
        case gp::FieldDescriptor::CPPTYPE_INT64: f.defaultInt = fd->default_value_int64(); break;
        case gp::FieldDescriptor::CPPTYPE_UINT32: f.defaultUint = fd->default_value_uint32(); break;
        case gp::FieldDescriptor::CPPTYPE_UINT64: f.defaultUint = fd->default_value_uint64(); break;
        case gp::FieldDescriptor::CPPTYPE_DOUBLE: f.defaultDouble = fd->default_value_double(); break;
        case gp::FieldDescriptor::CPPTYPE_FLOAT: f.defaultDouble = fd->default_value_float(); break;
        case gp::FieldDescriptor::CPPTYPE_BOOL: f.defaultBool = fd->default_value_bool(); break;
        case gp::FieldDescriptor::CPPTYPE_STRING: f.defaultString = fd->default_value_string(); break;
        case gp::FieldDescriptor::CPPTYPE_ENUM:
            if (const gp::EnumValueDescriptor* v = fd->default_value_enum()) f.defaultEnum = v->number();
            break;
        default: break;
        }
        return f;
    }

    PbSchema& s_;
    // Kept in registration order, which makes the name slots handed out in Finish independent of
    // pointer hashing.
    std::vector<std::pair<const gp::Descriptor*, PbType*>> typeOf_;
    std::unordered_map<const gp::Descriptor*, PbType*> types_;
    std::unordered_map<const gp::EnumDescriptor*, PbEnum*> enums_;
    std::unordered_map<std::string, int> interned_;
};

PbSchema::PbSchema() = default;
PbSchema::~PbSchema() = default;

std::shared_ptr<PbSchema> PbSchema::Build(const std::map<std::string, gp::FileDescriptorProto>& files,
                                          std::string& error) {
    auto schema = std::make_shared<PbSchema>();
    schema->pool_ = std::make_unique<gp::DescriptorPool>();
    // Imports not loaded (yet) become placeholders; fields of such types fail when used.
    schema->pool_->AllowUnknownDependencies();
    FirstError collector;
    std::set<std::string> built, visiting;
    std::vector<const gp::FileDescriptor*> order;
    // Builds imports depth first, so the pool knows them before the file that needs them. A name
    // in visiting but not in built is still open further up the call chain: if a imports b and b
    // imports a, the third call is for a again and reports the cycle.
    std::function<bool(const std::string&)> build = [&](const std::string& name) -> bool {
        if (built.count(name)) return true;
        if (!visiting.insert(name).second) {
            error = name + ": import cycle";
            return false;
        }
        const gp::FileDescriptorProto& proto = files.at(name);
        // Only imports present in the map are followed, so files.at above finds each name it is
        // given.
        for (const std::string& dep : proto.dependency())
            if (files.count(dep) && !build(dep)) return false;
        const gp::FileDescriptor* file = schema->pool_->BuildFileCollectingErrors(proto, &collector);
        if (!file) {
            error = collector.text.empty() ? name + ": invalid file descriptor" : collector.text;
            return false;
        }
        built.insert(name);
        order.push_back(file);
        return true;
    };
    for (const auto& entry : files)
        if (!build(entry.first)) return nullptr;
    Builder builder(*schema);
    for (const gp::FileDescriptor* file : order) builder.AddFile(file);
    builder.Finish();
    return schema;
}

// Strips one leading dot to match the keys, which are stored without it.
const PbType* PbSchema::FindType(std::string_view name) const {
    if (!name.empty() && name[0] == '.') name.remove_prefix(1);
    auto it = typeByName_.find(name);
    return it == typeByName_.end() ? nullptr : it->second;
}

const PbEnum* PbSchema::FindEnum(std::string_view name) const {
    if (!name.empty() && name[0] == '.') name.remove_prefix(1);
    auto it = enumByName_.find(name);
    return it == enumByName_.end() ? nullptr : it->second;
}

} // namespace lua::modules::pb
