#pragma once
// Replication field lists: the state an entity type publishes is an engine message with
// a fixed payload record, and a field list describes that record field by field so that
// only changed fields travel, each in a compact bit form. This unit holds the lists and
// their registry (keyed by message id and sender type; type 0 serves every type), the
// encodings of the field types, the change tests, and the position and direction
// helpers other subsystems use too.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/math/Kovan_Vector.h"

class Kovan_BitReader;
class Kovan_BitWriter;

enum Kovan_NetFieldType : uint8_t {
  kKovanNetFieldInt8 = 0,
  kKovanNetFieldUInt8 = 1,
  kKovanNetFieldInt16 = 2,
  kKovanNetFieldUInt16 = 3,
  kKovanNetFieldInt32 = 4,
  kKovanNetFieldUInt32 = 5,
  kKovanNetFieldFloat = 6,
  kKovanNetFieldVector = 7,
  kKovanNetFieldFloat2 = 8,
  kKovanNetFieldVectorPerAxis = 9,
  kKovanNetFieldQuaternion = 10,
  kKovanNetFieldYaw = 11,
  kKovanNetFieldPosition = 12,
  kKovanNetFieldRangedFloat = 13,
  kKovanNetFieldPackedInt = 14,
  kKovanNetFieldCompressedQuaternion = 15,
  kKovanNetFieldBitGroup = 16,
  kKovanNetFieldWideText = 17,
  kKovanNetFieldPackedUInt = 18,
};

enum Kovan_NetChangeMode : uint8_t {
  kKovanNetChangeNever = 0,  // full states only
  kKovanNetChangeDiffers = 1,
  kKovanNetChangeTolerance = 2,  // beyond the tolerance
  kKovanNetChangeNonZero = 3,    // floats: differs from the reference value
};

inline constexpr int32_t kKovanNetMaxFields = 62;
inline constexpr int32_t kKovanNetMaxGroupWidths = 32;

struct Kovan_NetReplication_Field {
  uint8_t type = 0;
  uint8_t firstBit = 0;
  uint16_t offset = 0;
  uint16_t storageBits = 0;
  uint8_t packedBits = 0;
  uint8_t mode = 0;
  uint16_t sizeValue = 0;  // for wide text, the buffer's size in bytes
  float tolerance = 0.0f;  // squared for vectors, float pairs and positions
  float rangeMin = 0.0f;
  float rangeMax = 0.0f;
  uint8_t widths[kKovanNetMaxGroupWidths] = {};
  uint8_t widthCount = 0;

  // The bytes the value takes in the payload record.
  uint32_t StorageBytes() const;
};

class Kovan_NetReplication_FieldList {
 public:
  Kovan_NetReplication_FieldList(uint16_t id, uint16_t type, int32_t maxFields, uint16_t unpackedLength);

  // Each Add appends `count` descriptors, the next one storage bytes further on. False
  // (nothing added) when the list would pass its maximum or 62 fields, or a field would
  // lie outside the payload record.
  bool AddField(const char* name, uint8_t type, uint16_t offset, uint16_t bits, int32_t count, uint8_t mode,
                float tolerance);
  bool AddIntField(const char* name, uint8_t type, uint16_t offset, uint16_t storageBits, uint8_t packedBits,
                   int32_t count, uint8_t mode);
  bool AddRangedField(const char* name, uint8_t type, uint16_t offset, uint16_t storageBits,
                      uint8_t packedBits, float minimum, float maximum, int32_t count, uint8_t mode,
                      float tolerance);
  // One descriptor over bits first .. first + total - 1 of a 32-bit word; `widths`
  // (zero-terminated, or null for single bits) is taken up to where it sums to total.
  bool AddBitGroup(const char* name, uint8_t type, uint16_t offset, uint16_t storageBits, uint8_t totalBits,
                   uint8_t firstBit, uint8_t mode, const uint8_t* widths);
  // Packed size = counted bytes + (counted bits + 7) / 8.
  void Finalise();

  uint16_t Id() const { return id_; }
  uint16_t Type() const { return type_; }
  uint16_t UnpackedLength() const { return unpackedLength_; }
  uint16_t PackedSize() const { return packedSize_; }
  int32_t FieldCount() const { return static_cast<int32_t>(fields_.size()); }
  const Kovan_NetReplication_Field& Field(int32_t index) const { return fields_[static_cast<size_t>(index)]; }

 private:
  bool Append(const Kovan_NetReplication_Field& field, int32_t count);

  uint16_t id_;
  uint16_t type_;
  int32_t maxFields_;
  uint16_t unpackedLength_;
  uint16_t packedSize_ = 0;
  std::vector<Kovan_NetReplication_Field> fields_;
};

// The registry. Create answers null when a list of that key exists already; the
// registry owns what it makes. Find tries (id, type), then (id, 0).
Kovan_NetReplication_FieldList* Kovan_NetReplication_CreateList(uint16_t id, uint16_t type, int32_t maxFields,
                                                                uint16_t unpackedLength);
Kovan_NetReplication_FieldList* Kovan_NetReplication_FindList(uint16_t id, uint16_t type);
// Where a kind without a registered list would find one from elsewhere: this platform
// has no other source, so none.
Kovan_NetReplication_FieldList* Kovan_NetReplication_FindDescriptorFallback(uint16_t id, uint16_t type);
void Kovan_NetReplication_DestroyLists();

// The counted size of a field: whole bytes and loose bits.
void Kovan_NetReplication_FieldBits(const Kovan_NetReplication_Field& field, uint32_t* bytes, uint32_t* bits);
// The field's bits of the value at `value` into every writer of the set.
void Kovan_NetReplication_WriteField(const Kovan_NetReplication_Field& field, const void* value,
                                     Kovan_BitWriter* const* writers, int32_t writerCount);
// The field's bits from `reader` into its place in `record`.
void Kovan_NetReplication_ReadField(const Kovan_NetReplication_Field& field, uint8_t* record,
                                    Kovan_BitReader& reader);
// The change test; a change with `update` copies the new value over the last one.
bool Kovan_NetReplication_FieldChanged(const Kovan_NetReplication_Field& field, const void* newValue,
                                       void* lastValue, bool update);
// The compact replicated form of a payload: every field of the list of (id, type) or
// (id, 0), in list order, without field codes. False without a list or when the
// payload's length is not the list's.
bool Kovan_NetReplication_ExpandCompact(uint16_t id, uint16_t senderType, uint8_t* payload,
                                        uint32_t payloadLength, const uint8_t* compact, uint32_t compactSize);
// Lets packed headers find the unpacked size of compact messages.
void Kovan_NetReplication_InstallCompactLookup();

// Position quantisation: whole bits of x, y and z and one fraction width; each
// component takes whole + fraction + 1 bits, and none may pass 32.
struct Kovan_NetReplication_PositionLayout {
  uint8_t xBits = 9;
  uint8_t yBits = 5;
  uint8_t zBits = 9;
  uint8_t fractionBits = 6;
};
bool Kovan_NetReplication_SetPositionQuantisation(uint8_t x, uint8_t y, uint8_t z, uint8_t fraction);
const Kovan_NetReplication_PositionLayout& Kovan_NetReplication_GetPositionQuantisation();
void Kovan_NetReplication_ResetPositionQuantisation();
// One quantised component: (whole << (F + 1)) | (fraction code << 1) | sign.
uint32_t Kovan_NetReplication_QuantiseComponent(float value, uint32_t wholeBits, uint32_t fractionBits);
float Kovan_NetReplication_DequantiseComponent(uint32_t code, uint32_t wholeBits, uint32_t fractionBits);
void Kovan_NetReplication_WritePosition(const Kovan_Vector3& position, Kovan_BitWriter& writer);
void Kovan_NetReplication_ReadPosition(Kovan_BitReader& reader, Kovan_Vector3* position);
// Three components of 5 bits (sign + magnitude x 16 in 4 bits): x in bits 0-4, y in
// 5-9, z in 10-14.
uint16_t Kovan_NetReplication_PackDirection16(const Kovan_Vector3& direction);
Kovan_Vector3 Kovan_NetReplication_UnpackDirection16(uint16_t word);
