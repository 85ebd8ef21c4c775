#pragma once
// Kovan_EntityAgent: what a world object asks of the AI brain it owns. The AI layer above
// the world types derives its agent from it, so an entity holds and drives its agent
// without knowing the AI layer.

#include <cstdint>

struct Kovan_Message;
class Kovan_PropertySet;
class Kovan_Stream;

class Kovan_EntityAgent {
 public:
  virtual ~Kovan_EntityAgent() = default;
  virtual void Activate() = 0;
  virtual void Deactivate() = 0;
  virtual void ResetBehaviours() = 0;
  // The owner's tuning set, each time the owner binds it; an agent without tuning of its
  // own ignores it.
  virtual void ApplyProperties(const Kovan_PropertySet& properties) { (void)properties; }
  virtual void Load(Kovan_Stream& stream) = 0;
  virtual void Save(Kovan_Stream& stream) const = 0;
  // Handled at once, or kept until the agent's update ends when it arrives during one.
  virtual bool PostMessage(const Kovan_Message* message) = 0;
};
