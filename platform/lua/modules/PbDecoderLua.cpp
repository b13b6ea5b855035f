/*
 * Holds a Lua chunk that parses protobuf wire bytes through an FFI pointer and fills Lua tables
 * from them. The function it returns finds the type's plan, points the shared ptr, p and e at the
 * input, and calls run under pcall, so a fail at depth comes back as nil and a message. run reads
 * a tag, looks the number up in the plan, and lets scalar take the value or skip pass over it. For
 * a nested message it saves a frame, narrows e to the child's end and loops on; when p reaches e,
 * it fills defaults and restores the parent's frame.
 */
#include "platform/lua/modules/PbDecoderLua.h"

namespace lua::modules::pb {

// Decoding merges into tables already there: a repeated field appends after #arr, and a singular
// message met twice reuses its child table. After an error, a caller's into table keeps the fields
// set so far. The cached lastf, arr and count belong to one message table, so they are cleared on
// entering a child and restored with the frame. A map value that is a message is decoded after its
// entry is scanned: p goes back to from, and resume continues after the entry. findPlan and the
// argument check may raise, so they run before busy and the shared position change.
const char* PbDecoderSource() {
    // The raw string ends at the first )LUA" sequence, so the Lua text must not contain it. varint
    // adds seven bits per byte: AC 02 gives 44 + 2 * 128 = 300. Seven bytes make 49 bits, which a
    // double holds exactly; longer values split into lo and hi, where bit 49 is bit 17 of hi,
    // hence 131072. An int32 of -1 arrives as ten bytes with lo 4294967295, which signed32 turns
    // back into -1. packedCount counts bytes below 128, since each ends a varint: 01 AC 02 holds
    // two elements.
    return R"LUA(
local ffi, findPlan, wide, options = ...
local floor, type, rawget, rawset, error, pcall, tostring = math.floor, type, rawget, rawset, error, pcall, tostring
-- LuaJIT's table.new sizes tables ahead; without it tables grow as they fill.
local newTable = function() return {} end
if type(require) == "function" then
  local ok, new = pcall(require, "table.new")
  if ok and type(new) == "function" then newTable = new end
end
local ffi_cast, ffi_string = ffi.cast, ffi.string
local bytep = ffi.typeof("const uint8_t*")
local floatp, doublep = ffi.typeof("const float*"), ffi.typeof("const double*")
local u32p, i32p = ffi.typeof("const uint32_t*"), ffi.typeof("const int32_t*")

local DOUBLE, FLOAT, INT64, UINT64, INT32, FIXED64, FIXED32, BOOL, STRING, GROUP, MESSAGE, BYTES,
      UINT32, ENUM, SFIXED32, SFIXED64, SINT32, SINT64 = 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18
local TWO31, TWO32 = 2^31, 2^32
local MAX_DEPTH = 100

-- The input: bytes ptr[0, n); p reads, e ends the message being read. Every
-- read below checks p against e, and e never passes the input's end.
local ptr, p, e = nil, 0, 0

local function fail(what) error(what, 0) end

-- A varint: v when below 2^49 (exact as a number), else its halves lo, hi.
local function varint()
  if p >= e then fail("truncated varint") end
  local b = ptr[p]
  p = p + 1
  if b < 128 then return b end
  local v, scale = b - 128, 128
  for _ = 2, 7 do
    if p >= e then fail("truncated varint") end
    b = ptr[p]
    p = p + 1
    if b < 128 then return v + b * scale end
    v = v + (b - 128) * scale
    scale = scale * 128
  end
  local lo, hi = v % TWO32, floor(v / TWO32)
  scale = 131072 -- bit 49 in the high half
  for _ = 8, 10 do
    if p >= e then fail("truncated varint") end
    b = ptr[p]
    p = p + 1
    hi = hi + (b % 128) * scale
    if b < 128 then return lo, hi % TWO32 end
    scale = scale * 128
  end
  fail("truncated varint")
end

local function length()
  local n, hi = varint()
  if hi or n > e - p then fail("length-delimited field runs past the end") end
  return n
end

local function tagOf()
  local tag, hi = varint()
  if hi then fail("invalid field number") end
  local wt = tag % 8
  local number = (tag - wt) / 8
  if number == 0 or number > 536870911 then fail("invalid field number") end
  return wt, number
end

local function skip(wt, number, depth)
  if wt == 0 then
    varint()
  elseif wt == 1 then
    if e - p < 8 then fail("truncated fixed64") end
    p = p + 8
  elseif wt == 5 then
    if e - p < 4 then fail("truncated fixed32") end
    p = p + 4
  elseif wt == 2 then
    p = p + length()
  elseif wt == 3 then
    if depth > MAX_DEPTH then fail("message nesting too deep") end
    while true do
      if p >= e then fail("unterminated group") end
      local w, n = tagOf()
      if w == 4 then
        if n ~= number then fail("mismatched end of group") end
        return
      end
      skip(w, n, depth + 1)
    end
  elseif wt == 4 then
    fail("unexpected end of group")
  else
    fail("invalid wire type " .. wt)
  end
end

local function signed32(lo)
  lo = lo % TWO32
  if lo >= TWO31 then return lo - TWO32 end
  return lo
end

-- One value of a non-message field.
local function scalar(f, k, asName, asString)
  if k == INT32 then
    local v = varint()
    if v < TWO31 then return v end
    return signed32(v)
  elseif k == STRING or k == BYTES then
    local n = length()
    local s = ffi_string(ptr + p, n)
    p = p + n
    return s
  elseif k == FLOAT then
    if e - p < 4 then fail("truncated fixed32") end
    local x = ffi_cast(floatp, ptr + p)[0]
    p = p + 4
    return x
  elseif k == DOUBLE then
    if e - p < 8 then fail("truncated fixed64") end
    local x = ffi_cast(doublep, ptr + p)[0]
    p = p + 8
    return x
  elseif k == ENUM then
    local v = signed32(varint())
    if asName then
      local name = f.names[v]
      if name then return name end
    end
    return v
  elseif k == BOOL then
    local v, hi = varint()
    return v ~= 0 or (hi ~= nil and hi ~= 0)
  elseif k == UINT32 then
    return varint() % TWO32
  elseif k == SINT32 then
    local z = varint() % TWO32
    if z % 2 == 0 then return z / 2 end
    return -(z + 1) / 2
  elseif k == INT64 or k == UINT64 or k == SINT64 then
    local v, hi = varint()
    if not hi and (v < TWO32 or not asString) then
      if k ~= SINT64 then return v end
      if v % 2 == 0 then return v / 2 end
      return -(v + 1) / 2
    end
    if not hi then v, hi = v % TWO32, floor(v / TWO32) end
    return wide(hi, v, k, asString)
  elseif k == FIXED32 or k == SFIXED32 then
    if e - p < 4 then fail("truncated fixed32") end
    local x = ffi_cast(k == FIXED32 and u32p or i32p, ptr + p)[0]
    p = p + 4
    return x
  elseif k == FIXED64 or k == SFIXED64 then
    if e - p < 8 then fail("truncated fixed64") end
    local words = ffi_cast(u32p, ptr + p)
    local lo, hi = words[0], words[1]
    p = p + 8
    if hi == 0 then return lo end
    if hi < 2097152 and not asString then return hi * TWO32 + lo end
    return wide(hi, lo, k, asString)
  end
  fail("unsupported field type")
end

local function default(f, asName, asString)
  if f.dvn and not asName then return f.dvn end
  if asString then return f.dvs end
  return f.dv
end

local function fillDefaults(plan, t, asName, asString)
  local list = plan.defaults
  for i = 1, #list do
    local f = list[i]
    local name = f.name
    if rawget(t, name) == nil then rawset(t, name, default(f, asName, asString)) end
  end
end

local function clearOthers(t, others)
  for i = 1, #others do rawset(t, others[i], nil) end
end

-- Elements in a packed run, to size its array.
local function packedCount(f)
  local q = p
  local n = length()
  local count
  if f.wt == 5 then
    count = floor(n / 4)
  elseif f.wt == 1 then
    count = floor(n / 8)
  else
    count = 0
    for i = p, p + n - 1 do
      if ptr[i] < 128 then count = count + 1 end
    end
  end
  p = q
  return count
end

-- Decodes the bytes of plan's message into t; raises on malformed input.
local function run(plan, t, fillMode, asName, asString)
  -- Frames of the enclosing messages, seven slots each.
  local stack = {}
  local depth = 0
  local num = plan.num
  local lastf, arr, count = nil, nil, 0 -- the repeated field seen last and its array
  local resume = e
  while true do
    if p >= e then
      if fillMode == 2 or (fillMode == 1 and plan.proto3) then fillDefaults(plan, t, asName, asString) end
      if depth == 0 then return end
      local b = depth * 7
      plan, t, e, lastf, arr, count, p = stack[b - 6], stack[b - 5], stack[b - 4], stack[b - 3], stack[b - 2], stack[b - 1], stack[b]
      num = plan.num
      depth = depth - 1
    else
      local wt, number = tagOf()
      local f = num[number]
      if f == nil or f.skip or (wt ~= f.wt and not (wt == 2 and f.packable)) then
        skip(wt, number, depth)
      else
        local k = f.kind
        local child, stop
        if f.rep then
          if f ~= lastf then
            lastf = f
            arr = rawget(t, f.name)
            if type(arr) == "table" then
              count = #arr
            else
              arr = newTable(wt == 2 and f.packable and packedCount(f) or 0, 0)
              rawset(t, f.name, arr)
              count = 0
            end
          end
          if k == MESSAGE then
            local n = length()
            child = newTable(0, f.sub.nrec)
            count = count + 1
            arr[count] = child
            stop = p + n
            resume = stop
          elseif wt == 2 and f.packable then
            local n = length()
            local outer = e
            e = p + n
            while p < e do
              count = count + 1
              arr[count] = scalar(f, k, asName, asString)
            end
            e = outer
          else
            count = count + 1
            arr[count] = scalar(f, k, asName, asString)
          end
        elseif f.map then
          if f ~= lastf then
            lastf = f
            arr = rawget(t, f.name)
            if type(arr) ~= "table" then
              arr = newTable(0, 0)
              rawset(t, f.name, arr)
            end
          end
          local n = length()
          local outer = e
          e = p + n
          local entry = f.sub
          local kf, vf = entry.fields[1], entry.fields[2]
          local key, v, from, size
          while p < e do
            local w, id = tagOf()
            local g = id == 1 and kf or id == 2 and vf or nil
            if g == nil or g.skip or w ~= g.wt then
              skip(w, id, depth)
            elseif g.kind == MESSAGE then
              size = length()
              from = p
              p = p + size
            elseif g == kf then
              key = scalar(g, g.kind, asName, asString)
            else
              v = scalar(g, g.kind, asName, asString)
            end
          end
          e = outer
          if key == nil then key = default(kf, asName, asString) end
          if vf.kind == MESSAGE then
            child = newTable(0, vf.sub and vf.sub.nrec or 0)
            rawset(arr, key, child)
            if from and vf.sub then
              -- Decode the value's bytes, then carry on after the entry.
              resume = p
              p = from
              stop = from + size
              f = vf
            else
              child = nil
            end
          else
            if v == nil then v = default(vf, asName, asString) end
            rawset(arr, key, v)
          end
        elseif k == MESSAGE then
          local n = length()
          child = rawget(t, f.name)
          if type(child) ~= "table" then
            child = newTable(0, f.sub.nrec)
            rawset(t, f.name, child)
          end
          stop = p + n
          resume = stop
          if f.others then clearOthers(t, f.others) end
        else
          rawset(t, f.name, scalar(f, k, asName, asString))
          if f.others then clearOthers(t, f.others) end
        end
        if child then
          if depth >= MAX_DEPTH then fail("message nesting too deep") end
          depth = depth + 1
          local b = depth * 7
          stack[b - 6], stack[b - 5], stack[b - 4], stack[b - 3], stack[b - 2], stack[b - 1], stack[b] =
            plan, t, e, lastf, arr, count, resume
          plan, t, e = f.sub, child, stop
          num = plan.num
          lastf, arr, count = nil, nil, 0
        end
      end
    end
  end
end

-- A decode that starts while another runs (from a finalizer) must not lose its place.
local busy = false

return function(name, bytes, into)
  local plan = findPlan(name, "decode")
  if bytes == nil then bytes = "" end
  if type(bytes) ~= "string" then
    error("bad argument #2 to 'decode' (string expected, got " .. type(bytes) .. ")", 2)
  end
  local t = type(into) == "table" and into or {}
  local mode = options.defaults
  local fillMode = mode == "use" and 2 or mode == "auto" and 1 or 0
  local nested = busy
  local savedPtr, savedP, savedE = ptr, p, e
  busy = true
  ptr, p, e = ffi_cast(bytep, bytes), 0, #bytes
  local ok, err = pcall(run, plan, t, fillMode, options.enumAsName, options.int64AsString)
  busy = nested
  if nested then ptr, p, e = savedPtr, savedP, savedE else ptr = nil end
  if not ok then return nil, "pb.decode: " .. tostring(err) end
  return t
end
)LUA";
}

} // namespace lua::modules::pb
