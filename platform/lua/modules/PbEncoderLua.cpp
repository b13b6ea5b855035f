/*
 * The chunk held here turns a Lua table into protobuf wire bytes, driven by the plan that findPlan
 * returns for the type name. Its encode function runs message() under pcall; that walks the plan's
 * fields in order and hands each non-nil value to map(), repeated() or value(), and value() calls
 * message() again for a nested table. They append to one growable FFI buffer through the shared
 * buf, cap and pos, so a write must first make sure there is room, and grow() may replace buf. At
 * the end the written bytes are copied out as a Lua string.
 */
#include "platform/lua/modules/PbEncoderLua.h"

namespace lua::modules::pb {

// The pointer is to a string literal, so it stays valid for the whole program and no caller frees
// it. PushCodec measures the text with strlen, so the chunk must not contain a zero byte. The
// chunk's buffer outlives a call and is reused by the next one, unless it grew past 1048576 bytes.
// The pcall around message() matters for that reuse: a bad field raises in mid-write, and pos,
// busy and a nested call's saved buffer still have to be put back before the error is raised
// again.
const char* PbEncoderSource() {
    // Lua numbers are doubles, exact for integers up to 2^53, so larger values travel as two
    // 32-bit halves, which varint64() joins when hi is below 2097152 (2^21). An int32 of -1 has lo
    // 4294967295 and goes out with hi 4294967295 as ten bytes; a sint32 of -3 becomes 3 * 2 - 1 =
    // 5. A nested body of 300 bytes outgrows the one length byte that open() held, so close()
    // moves it up by one through scratch, because ffi.copy must not get overlapping ranges, and
    // writes the length as 172, 2.
    return R"LUA(
local ffi, findPlan, parseInteger = ...
local floor, type, tostring, tonumber, next, rawget, error, pcall = math.floor, type, tostring, tonumber, next, rawget, error, pcall
local ffi_copy, ffi_string, ffi_cast = ffi.copy, ffi.string, ffi.cast
local bytes = ffi.typeof("uint8_t[?]")
local floatp, doublep, u32p = ffi.typeof("float*"), ffi.typeof("double*"), ffi.typeof("uint32_t*")

-- Field kinds: descriptor.proto's type numbers.
local DOUBLE, FLOAT, INT64, UINT64, INT32, FIXED64, FIXED32, BOOL, STRING, GROUP, MESSAGE, BYTES,
      UINT32, ENUM, SFIXED32, SFIXED64, SINT32, SINT64 = 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18
local TWO31, TWO32, TWO53, TWO63, TWO64 = 2^31, 2^32, 2^53, 2^63, 2^64
local MAX_DEPTH = 100
local KEEP = 1048576 -- a buffer grown past this is dropped after use

-- The output: buf[0, pos) written, cap bytes allocated.
local buf, cap, pos = nil, 0, 0
local scratch, scratchCap = nil, 0

local function grow(n)
  local want = cap * 2
  if want < pos + n then want = pos + n end
  if want < 1024 then want = 1024 end
  local fresh = bytes(want)
  if pos > 0 then ffi_copy(fresh, buf, pos) end
  buf, cap = fresh, want
end

local function bad(f, what) error(f.err .. what, 0) end
local function expected(f, what, v) error(f.err .. what .. " expected, got " .. type(v), 0) end

-- v: an integer in [0, 2^53).
local function varint(v)
  if pos + 10 > cap then grow(10) end
  while v >= 128 do
    buf[pos] = v % 128 + 128
    pos = pos + 1
    v = floor(v / 128)
  end
  buf[pos] = v
  pos = pos + 1
end

-- The 64-bit value hi * 2^32 + lo, both halves in [0, 2^32).
local function varint64(hi, lo)
  if hi < 2097152 then return varint(hi * TWO32 + lo) end
  if pos + 10 > cap then grow(10) end
  while hi > 0 or lo >= 128 do
    buf[pos] = lo % 128 + 128
    pos = pos + 1
    lo = floor(lo / 128) + (hi % 128) * 33554432
    hi = floor(hi / 128)
  end
  buf[pos] = lo
  pos = pos + 1
end

local function tag(t1, t2, tx)
  if tx then
    local n = #tx
    if pos + n > cap then grow(n) end
    ffi_copy(buf + pos, tx, n)
    pos = pos + n
    return
  end
  if pos + 2 > cap then grow(2) end
  buf[pos] = t1
  pos = pos + 1
  if t2 then
    buf[pos] = t2
    pos = pos + 1
  end
end

-- Holds one byte for a length; close() writes it, shifting the body when longer.
local function open()
  if pos + 1 > cap then grow(1) end
  pos = pos + 1
  return pos - 1
end

local function close(mark)
  local length = pos - mark - 1
  if length < 128 then
    buf[mark] = length
    return
  end
  local extra = length < 16384 and 1 or length < 2097152 and 2 or length < 268435456 and 3 or 4
  if pos + extra > cap then grow(extra) end
  if scratchCap < length then
    scratchCap = length * 2
    scratch = bytes(scratchCap)
  end
  ffi_copy(scratch, buf + mark + 1, length)
  ffi_copy(buf + mark + 1 + extra, scratch, length)
  local v = length
  while v >= 128 do
    buf[mark] = v % 128 + 128
    mark = mark + 1
    v = floor(v / 128)
  end
  buf[mark] = v
  pos = pos + extra
end

-- Any accepted integer as the halves of its 64-bit two's complement.
local function halves(f, v)
  local tv = type(v)
  if tv == "number" then
    if v ~= floor(v) then bad(f, "number has no integer representation") end
    if v < -TWO63 or v >= TWO64 then bad(f, "number out of the 64-bit range") end
    return floor(v / TWO32) % TWO32, v % TWO32
  elseif tv == "string" then
    local hi, lo = parseInteger(v)
    if not hi then bad(f, "integer expected, got string '" .. v .. "'") end
    return hi, lo
  end
  expected(f, "integer", v)
end

local function signed32(lo) if lo >= TWO31 then return lo - TWO32 end return lo end

local message

local function value(f, v, withTag, skipZero, depth)
  local k = f.kind
  if k == INT32 or k == ENUM or k == UINT32 or k == INT64 or k == UINT64 then
    if k == ENUM and type(v) ~= "number" then
      if type(v) ~= "string" then expected(f, "enum name or number", v) end
      local n = f.enum and f.enum[v]
      if not n then bad(f, "unknown value '" .. v .. "' of enum " .. (f.etype or "?")) end
      v = n
    end
    -- Small non-negative numbers, the common case.
    if type(v) == "number" and v >= 0 and v < TWO31 and v == floor(v) then
      if skipZero and v == 0 then return end
      if withTag then tag(f.t1, f.t2, f.tx) end
      return varint(v)
    end
    local hi, lo = halves(f, v)
    if k == INT64 or k == UINT64 then
      if skipZero and hi == 0 and lo == 0 then return end
      if withTag then tag(f.t1, f.t2, f.tx) end
      return varint64(hi, lo)
    end
    if k == UINT32 then
      if skipZero and lo == 0 then return end
      if withTag then tag(f.t1, f.t2, f.tx) end
      return varint(lo)
    end
    -- int32 and enums: negative values are sign-extended to ten bytes.
    if skipZero and lo == 0 then return end
    if withTag then tag(f.t1, f.t2, f.tx) end
    if lo < TWO31 then return varint(lo) end
    return varint64(4294967295, lo)
  elseif k == FLOAT or k == DOUBLE then
    if type(v) ~= "number" then
      local n = type(v) == "string" and tonumber(v)
      if not n then expected(f, "number", v) end
      v = n
    end
    local start = pos
    if withTag then tag(f.t1, f.t2, f.tx) end
    if k == FLOAT then
      if pos + 4 > cap then grow(4) end
      ffi_cast(floatp, buf + pos)[0] = v
      -- proto3 leaves out +0 only (the value's bits, as libprotobuf tests them).
      if skipZero and buf[pos] == 0 and buf[pos + 1] == 0 and buf[pos + 2] == 0 and buf[pos + 3] == 0 then
        pos = start
        return
      end
      pos = pos + 4
    else
      if skipZero and v == 0 and 1 / v > 0 then
        pos = start
        return
      end
      if pos + 8 > cap then grow(8) end
      ffi_cast(doublep, buf + pos)[0] = v
      pos = pos + 8
    end
  elseif k == STRING or k == BYTES then
    local tv = type(v)
    if tv ~= "string" then
      if tv ~= "number" then expected(f, "string", v) end
      v = tostring(v)
    end
    local n = #v
    if skipZero and n == 0 then return end
    if withTag then tag(f.t1, f.t2, f.tx) end
    varint(n)
    if pos + n > cap then grow(n) end
    ffi_copy(buf + pos, v, n)
    pos = pos + n
  elseif k == MESSAGE then
    if type(v) ~= "table" then expected(f, "table", v) end
    local sub = f.sub
    if not sub then bad(f, "type is not loaded") end
    if withTag then tag(f.t1, f.t2, f.tx) end
    local mark = open()
    message(sub, v, depth + 1)
    close(mark)
  elseif k == BOOL then
    if type(v) ~= "boolean" then expected(f, "boolean", v) end
    if skipZero and not v then return end
    if withTag then tag(f.t1, f.t2, f.tx) end
    if pos + 1 > cap then grow(1) end
    buf[pos] = v and 1 or 0
    pos = pos + 1
  elseif k == SINT32 or k == SINT64 then
    local hi, lo
    if type(v) == "number" and v >= 0 and v < 1073741824 and v == floor(v) then
      hi, lo = 0, v * 2
    elseif type(v) == "number" and v < 0 and v >= -1073741824 and v == floor(v) then
      hi, lo = 0, -v * 2 - 1
    else
      hi, lo = halves(f, v)
      if k == SINT32 then
        local w = signed32(lo)
        hi, lo = 0, w >= 0 and w * 2 or -w * 2 - 1
      else
        -- zigzag: (n << 1) ^ (n >> 63) on the halves
        local negative = hi >= TWO31
        hi, lo = (hi * 2) % TWO32 + floor(lo / TWO31), (lo * 2) % TWO32
        if negative then hi, lo = 4294967295 - hi, 4294967295 - lo end
      end
    end
    if skipZero and hi == 0 and lo == 0 then return end
    if withTag then tag(f.t1, f.t2, f.tx) end
    varint64(hi, lo)
  elseif k == FIXED32 or k == SFIXED32 or k == FIXED64 or k == SFIXED64 then
    local hi, lo = halves(f, v)
    local wide = k == FIXED64 or k == SFIXED64
    if skipZero and lo == 0 and (hi == 0 or not wide) then return end
    if withTag then tag(f.t1, f.t2, f.tx) end
    if pos + 8 > cap then grow(8) end
    ffi_cast(u32p, buf + pos)[0] = lo
    pos = pos + 4
    if wide then
      ffi_cast(u32p, buf + pos)[0] = hi
      pos = pos + 4
    end
  else
    bad(f, "groups are not supported")
  end
end

local function repeated(f, list, depth)
  if type(list) ~= "table" then expected(f, "table", list) end
  local n = #list
  if n == 0 then return end
  if f.packed then
    tag(f.pt1, f.pt2, f.ptx)
    local mark = open()
    for i = 1, n do value(f, rawget(list, i), false, false, depth) end
    close(mark)
  else
    for i = 1, n do value(f, rawget(list, i), true, false, depth) end
  end
end

local function map(f, entries, depth)
  if type(entries) ~= "table" then expected(f, "table", entries) end
  local entry = f.sub
  if not entry then bad(f, "map entry type is not loaded") end
  local keyField, valueField = entry.fields[1], entry.fields[2]
  for key, v in next, entries do
    tag(f.t1, f.t2, f.tx)
    local mark = open()
    value(keyField, key, true, false, depth + 1)
    value(valueField, v, true, false, depth + 1)
    close(mark)
  end
end

message = function(plan, t, depth)
  if depth > MAX_DEPTH then
    error("pb.encode: message nesting deeper than " .. MAX_DEPTH .. " levels (does a table contain itself?)", 0)
  end
  local fields = plan.fields
  for i = 1, #fields do
    local f = fields[i]
    local v = rawget(t, f.name)
    if v ~= nil then
      if f.map then map(f, v, depth)
      elseif f.rep then repeated(f, v, depth)
      else value(f, v, true, f.implicit, depth) end
    end
  end
end

-- An encode that starts while another runs (from a finalizer) gets its own buffer.
local busy = false

return function(name, t)
  if type(name) ~= "string" then
    error("bad argument #1 to 'encode' (string expected, got " .. type(name) .. ")", 2)
  end
  local plan = findPlan(name)
  if type(t) ~= "table" then
    error("bad argument #2 to 'encode' (table expected, got " .. type(t) .. ")", 2)
  end
  local nested = busy
  local savedBuf, savedCap, savedPos = buf, cap, pos
  if nested then buf, cap = nil, 0 end
  busy = true
  pos = 0
  local ok, err = pcall(message, plan, t, 0)
  local out = ok and (pos > 0 and ffi_string(buf, pos) or "") or nil
  if nested then
    buf, cap, pos = savedBuf, savedCap, savedPos
  else
    pos = 0
    if cap > KEEP then buf, cap = nil, 0 end
    if scratchCap > KEEP then scratch, scratchCap = nil, 0 end
  end
  busy = nested
  if not ok then error(err, 0) end
  return out
end
)LUA";
}

} // namespace lua::modules::pb
