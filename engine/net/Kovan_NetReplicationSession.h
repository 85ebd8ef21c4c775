#pragma once
// Replication joined to the message session: a networked host absorbs the unreliable
// state messages of replicated kinds into its streams (from the session's routing),
// collects changes every frame and sends its streams as message 125 when a flush is due;
// a receiver's decoded records reach the client objects as the messages they stand for.
// The streams live from a networked session's start to its end.

struct Kovan_NetMessagingFunctions;

// The link replication asks of the session and the entity hooks, installed with the
// network's messaging table.
void Kovan_NetReplicationSession_Install();
void Kovan_NetReplicationSession_Uninstall();
// The messaging table's replication entries (absorb, forget, prepare, send).
void Kovan_NetReplicationSession_FillFunctions(Kovan_NetMessagingFunctions& functions);
// A networked session's start and end.
void Kovan_NetReplicationSession_Start();
void Kovan_NetReplicationSession_End();
