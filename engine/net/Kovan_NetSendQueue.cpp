/*
 * Collects packed messages in one buffer and hands them to the connection as a single raw message
 * when the buffer is flushed. AddMessage appends at used_; when the next message does not fit, it
 * flushes and starts again at the front. Sends pass through SendRaw, which builds the body and
 * applies the queue's reliability.
 */
#include "engine/net/Kovan_NetSendQueue.h"

#include <cstring>

#include "engine/net/Kovan_NetConnection.h"
#include "engine/net/Kovan_NetLinks.h"
#include "engine/net/Kovan_NetPacket.h"

size_t Kovan_Message_Serialise(const Kovan_MessageHeader& header, const uint8_t* payload, uint8_t* out,
                               size_t capacity) {
  const uint32_t length = header.PayloadLength();
  const size_t size = kKovanMessageHeaderBytes + length;
  if (length > kKovanNetMaxRawPayload || size > capacity || (length != 0 && payload == nullptr)) return 0;
  Kovan_MessageHeader_Write(header, out);
  if (length != 0) std::memcpy(out + kKovanMessageHeaderBytes, payload, length);
  return size;
}

bool Kovan_NetSendQueue::SendRaw(Kovan_NetConnection* connection, const Kovan_MessageHeader& header,
                                 const uint8_t* payload, uint32_t length) {
  Kovan_MessageHeader raw = header;
  // The reliable bit comes from this queue, whatever the caller's header carried.
  raw.length = length | (reliable_ ? kKovanNetReliableBit : 0);
  uint8_t body[kKovanMessageHeaderBytes + kKovanNetMaxRawPayload];
  const size_t size = Kovan_Message_Serialise(raw, payload, body, sizeof(body));
  return size != 0 && connection->SendPacket(body, static_cast<int32_t>(size), reliable_);
}

bool Kovan_NetSendQueue::AddMessage(Kovan_NetConnection* connection, const Kovan_MessageHeader& header,
                                    const uint8_t* payload) {
  if (connection == nullptr) return false;
  const uint32_t length = header.PayloadLength();
  // The waiting batch goes first so that messages keep their order. With a 20-byte header, a
  // payload of 1156 bytes is still tried in packed form, while 1157 goes raw.
  if (!Kovan_Message_CanPack(header) || length + kKovanMessageHeaderBytes > kKovanNetSendQueueBytes)
    return Flush(connection) && SendRaw(connection, header, payload, length);
  size_t written = Kovan_Message_PackHeader(batch_ + used_, sizeof(batch_) - used_, header, payload);
  if (written == 0) {
    if (!Flush(connection)) return false;
    written = Kovan_Message_PackHeader(batch_, sizeof(batch_), header, payload);
    // Even the empty batch could not take it, and the flush has already sent what came before.
    if (written == 0) return SendRaw(connection, header, payload, length);
  }
  used_ += written;
  ++count_;
  return true;
}

bool Kovan_NetSendQueue::Flush(Kovan_NetConnection* connection) {
  if (count_ == 0) return true;
  bool sent = false;
  if (count_ == 1) {
    // A lone message travels as itself, re-created from its packed header.
    Kovan_MessageHeader header;
    Kovan_PackedHeaderRead read;
    sent = Kovan_Message_UnpackHeader(batch_, used_, false, &header, &read) &&
           SendRaw(connection, header, batch_ + read.payloadOffset, header.PayloadLength());
  } else {
    Kovan_MessageHeader batch;
    batch.id = kKovanNetBatchMessage;
    batch.source = Kovan_Net_SessionIsHost() ? kKovanNetBatchFromHost : kKovanNetBatchFromClient;
    sent = SendRaw(connection, batch, batch_, static_cast<uint32_t>(used_));
  }
  // Emptied whether or not the send succeeded, so a later flush does not repeat these messages.
  used_ = 0;
  count_ = 0;
  return sent;
}
