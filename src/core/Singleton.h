#pragma once
// Base of every single-instance manager. A manager type may name an object template
// (static constexpr const char* TemplateName = "...") from which its object is made when the
// scene has none.
#include <string>

#include "platform/Component.h"
#include "platform/Log.h"
#include "platform/SceneObject.h"
#include "platform/TypeName.h"
#include "platform/World.h"

namespace kestrin {

template <typename T>
class Singleton : public Component {
 public:
  // The manager's object survives scene changes.
  bool Persistent = true;

  // The registered instance, created on first use; nothing once it has been destroyed.
  static T* Instance() {
    EnsureResetHook();
    if (!instantiated) CreateInstance();
    return instance.Get();
  }
  static bool Instantiated() { return instantiated; }
  static bool Destroyed() { return destroyed; }
  // Makes sure the manager exists: Instance()->Touch().
  void Touch() {}

  static void CreateInstance() {
    EnsureResetHook();
    if (destroyed) return;
    World& world = World::Get();
    auto found = world.FindObjectsOfType<T>(true);
    if (!found.empty()) {
      if (found.size() > 1) {
        Log::Warning("There is more than one instance of Singleton of type \"" + TypeName<T>() +
                     "\". Keeping the first one. Destroying the others.");
        for (size_t i = 1; i < found.size(); ++i) world.Destroy(&found[i]->Object());
      }
      instance = found.front();
      found.front()->Object().SetActive(true);
    } else {
      std::string templateName = TemplateNameOf();
      SceneObject* object = nullptr;
      if (!templateName.empty()) {
        object = Templates::Instantiate(templateName, world);
        if (!object)
          throw Error("No object template \"" + templateName + "\" for Singleton of type \"" + TypeName<T>() + "\".");
        object->Name = templateName;
      } else {
        object = world.CreateObject(TypeName<T>());
      }
      if (!instance) {
        T* component = object->GetComponent<T>();
        if (!component) component = object->AddComponent<T>();
        instance = component;
      }
    }
    instantiated = true;
    destroyed = false;
  }

 protected:
  // The at-creation step; a manager with its own Awake calls this one.
  void Awake() override {
    EnsureResetHook();
    if (instance) {
      if (Persistent) Object().GetWorld().DontDestroyOnLoad(&Object());
      if (instance.Get() != this) Object().GetWorld().Destroy(&Object());
    } else if (Persistent) {
      CreateInstance();
      Object().GetWorld().DontDestroyOnLoad(&Object());
    }
  }

  // Only the registered instance going marks the manager destroyed; a removed duplicate
  // must not.
  void OnDestroy() override {
    if (instance.Raw() == this) {
      destroyed = true;
      instantiated = false;
      instance.Reset();
    }
  }

 private:
  static std::string TemplateNameOf() {
    if constexpr (requires { T::TemplateName; })
      return T::TemplateName ? std::string(T::TemplateName) : std::string();
    else
      return {};
  }

  static void EnsureResetHook() {
    if (hooked) return;
    hooked = true;
    World::AddResetHook([] {
      instance.Reset();
      instantiated = false;
      destroyed = false;
    });
  }

  static inline Handle<T> instance;
  static inline bool instantiated = false;
  static inline bool destroyed = false;
  static inline bool hooked = false;
};

}  // namespace kestrin
