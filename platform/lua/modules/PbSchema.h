#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace google::protobuf {
class DescriptorPool;
class FileDescriptorProto;
} // namespace google::protobuf

namespace lua::modules::pb {

struct PbType;
struct PbEnum;

// Wire types.
enum : uint8_t { kVarint = 0, kFixed64 = 1, kLengthDelimited = 2, kStartGroup = 3, kEndGroup = 4, kFixed32 = 5 };

// Field types, numbered as in descriptor.proto.
enum class FieldType : uint8_t {
    Double = 1, Float, Int64, Uint64, Int32, Fixed64, Fixed32, Bool, String, Group, Message, Bytes,
    Uint32, Enum, Sfixed32, Sfixed64, Sint32, Sint64,
};

const char* FieldTypeName(FieldType type);

// A field as the codecs use it. Names are interned in the schema's name list,
// which the module mirrors as a Lua table; nameIndex is the 1-based slot.
struct PbField {
    // What the decoder reads per field comes first, to share a cache line.
    int32_t number = 0;
    FieldType type = FieldType::Int32;
    uint8_t wireType = kVarint;
    bool repeated = false;
    bool required = false;
    bool packed = false;         // written packed
    bool packable = false;       // a packed run is accepted when decoding
    bool map = false;            // repeated map entries, decoded as key -> value
    bool implicitPresence = false; // proto3 singular scalar: its zero value is not written
    bool fillsDefault = false;   // gets a default value on decode when asked for
    int oneof = -1;              // index into PbType::oneofs (real oneofs only)
    int nameIndex = 0;
    const PbType* message = nullptr; // message and map-entry fields (null: type not loaded)
    const PbEnum* enumType = nullptr;
    std::string name;
    std::string typeName;        // ".pkg.Msg" for messages and enums, else the scalar name
    // The encoded tag for the natural wire type and, for packable fields, the packed one.
    uint8_t tag[5] = {};
    uint8_t tagLength = 0;
    uint8_t packedTag[5] = {};
    uint8_t packedTagLength = 0;
    // Declared or zero default, in the field's own type.
    bool hasDeclaredDefault = false;
    std::string declaredDefault; // as written in the schema
    double defaultDouble = 0;
    int64_t defaultInt = 0;
    uint64_t defaultUint = 0;
    bool defaultBool = false;
    std::string defaultString;
    int32_t defaultEnum = 0;
};

struct PbOneof {
    std::string name;
    std::vector<int> members; // indices into PbType::fields
};

struct PbType {
    std::string fullName; // with the leading dot
    std::string name;     // last component
    bool proto3 = false;
    bool mapEntry = false;
    std::vector<PbField> fields; // in field-number order
    std::vector<PbOneof> oneofs;
    std::vector<int> defaultFields; // fields with fillsDefault

    // The field with this number, or null.
    const PbField* Find(uint32_t number) const {
        if (number < dense_.size()) {
            int i = dense_[number];
            return i ? &fields[static_cast<size_t>(i - 1)] : nullptr;
        }
        return FindSparse(number);
    }
    const PbField* FindByName(std::string_view name) const;
    void Index();

private:
    const PbField* FindSparse(uint32_t number) const;
    std::vector<int> dense_; // number -> index + 1, for small numbers
};

struct PbEnumValue {
    std::string name;
    int32_t number = 0;
    int nameIndex = 0;
};

struct PbEnum {
    std::string fullName;
    std::string name;
    std::vector<PbEnumValue> values; // declaration order

    const PbEnumValue* FindByName(std::string_view name) const;
    // The first value declared with this number, or null.
    const PbEnumValue* FindByNumber(int32_t number) const;
    void Index();

private:
    std::unordered_map<std::string_view, size_t> byName_;
    std::unordered_map<int32_t, size_t> byNumber_;
};

// Everything loaded: a descriptor pool built from the files and the codec's view of it.
class PbSchema {
public:
    PbSchema();
    ~PbSchema();
    PbSchema(const PbSchema&) = delete;
    PbSchema& operator=(const PbSchema&) = delete;

    // Builds from the files (by file name); on failure returns null and says why.
    static std::shared_ptr<PbSchema> Build(const std::map<std::string, google::protobuf::FileDescriptorProto>& files,
                                           std::string& error);

    // Names accept a leading dot.
    const PbType* FindType(std::string_view name) const;
    const PbEnum* FindEnum(std::string_view name) const;

    const std::deque<PbType>& Types() const { return types_; }
    const std::deque<PbEnum>& Enums() const { return enums_; }
    // The interned names; Lua slot i holds names()[i - 1].
    const std::vector<std::string>& Names() const { return names_; }

private:
    class Builder;

    std::unique_ptr<google::protobuf::DescriptorPool> pool_;
    std::deque<PbType> types_;
    std::deque<PbEnum> enums_;
    std::unordered_map<std::string_view, const PbType*> typeByName_; // without the dot
    std::unordered_map<std::string_view, const PbEnum*> enumByName_;
    std::vector<std::string> names_;
};

} // namespace lua::modules::pb
