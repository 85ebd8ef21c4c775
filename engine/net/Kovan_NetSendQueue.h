#pragma once
// A send queue of one machine and one reliability: messages are packed back to back
// into a 1176-byte batch; a flush sends a lone message as itself and several as message
// 124. A message that cannot travel packed (too large for a batch, or an id beyond the
// 24 bits of the packed form) goes out at once in raw form.

#include <cstddef>
#include <cstdint>

#include "engine/net/Kovan_NetPackedHeader.h"

class Kovan_NetConnection;

inline constexpr size_t kKovanNetSendQueueBytes = 1176;
inline constexpr uint16_t kKovanNetBatchMessage = 124;
// The source a batch travels with: which side of the session packed it.
inline constexpr uint32_t kKovanNetBatchFromHost = 0;
inline constexpr uint32_t kKovanNetBatchFromClient = 1;

class Kovan_NetSendQueue {
 public:
  explicit Kovan_NetSendQueue(bool reliable) : reliable_(reliable) {}

  // False when the message could not be queued or sent.
  bool AddMessage(Kovan_NetConnection* connection, const Kovan_MessageHeader& header, const uint8_t* payload);
  // True when there was nothing to send or the datagram went out.
  bool Flush(Kovan_NetConnection* connection);

  int32_t Count() const { return count_; }
  size_t Bytes() const { return used_; }

 private:
  bool SendRaw(Kovan_NetConnection* connection, const Kovan_MessageHeader& header, const uint8_t* payload,
               uint32_t length);

  bool reliable_;
  uint8_t batch_[kKovanNetSendQueueBytes] = {};
  size_t used_ = 0;
  int32_t count_ = 0;
};

// A raw engine message body (20-byte header and payload) into `out`; its size, or 0 when
// the payload passes 2027 bytes or the body would not fit.
size_t Kovan_Message_Serialise(const Kovan_MessageHeader& header, const uint8_t* payload, uint8_t* out,
                               size_t capacity);
