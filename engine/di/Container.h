#pragma once
// Container: shared-instance bindings by type, injection through Construct(), child containers.

#include "engine/core/World.h"
#include "engine/di/Lifecycle.h"
#include "engine/di/TypeName.h"

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine::di {

// A dependency that cannot be satisfied: a programming error in the composition, named with both types.
class ResolveError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

template <typename T>
concept HasConstruct = requires {
  &T::Construct;
};

class Container {
 public:
  explicit Container(Container* parent = nullptr);
  ~Container();
  Container(const Container&) = delete;
  Container& operator=(const Container&) = delete;

  Container* Parent() const { return _parent; }

  // The world whose objects this container creates; children inherit it.
  void SetWorld(World* world) { _world = world; }
  World* GetWorld() const { return _world ? _world : (_parent ? _parent->GetWorld() : nullptr); }
  // An injector resolving from this container, for objects it creates.
  Injector ComponentInjector();
  // A scene object from the template at `path`, its components injected from this container; nullptr when
  // the template is missing (not logged: the caller names its context).
  GameObject* InstantiateTemplate(std::string_view path, InstantiateOptions options = {});

  // One shared instance of T, created on first request, registered under T and each of As.
  template <typename T, typename... As>
  void BindSingle() {
    AddProvider<T, T, As...>(MakeProvider<T>([](Container& c) { return c.Create<T>(); }));
  }
  // One shared instance of T registered only under the interface I.
  template <typename I, typename T>
  void BindInterface() {
    AddProvider<T, I>(MakeProvider<T>([](Container& c) { return c.Create<T>(); }));
  }
  // An existing object, kept alive by the container, under T and each of As.
  template <typename T, typename... As>
  void BindInstance(std::shared_ptr<T> instance) {
    auto provider = MakeProvider<T>(nullptr);
    provider->instance = std::static_pointer_cast<void>(instance);
    AddProvider<T, T, As...>(std::move(provider));
  }
  // An existing object owned elsewhere (it must outlive the container's use of it).
  template <typename T, typename... As>
  void BindExisting(T& instance) {
    BindInstance<T, As...>(std::shared_ptr<T>(&instance, [](T*) {}));
  }
  // A shared instance made by `factory` on first request (e.g. a component on a new scene object).
  template <typename T, typename... As>
  void BindFactory(std::function<std::shared_ptr<T>(Container&)> factory) {
    AddProvider<T, T, As...>(MakeProvider<T>(std::move(factory)));
  }

  // One shared T created on first request as a component on a new scene object of its own, which survives
  // scene changes.
  template <typename T, typename... As>
  void BindComponentOnNewObject(std::string objectName) {
    BindFactory<T, As...>([objectName](Container& c) {
      World* world = c.GetWorld();
      if (!world) throw ResolveError("Container: " + TypeName<T>() + " needs a world to live in");
      GameObject& object = world->CreateObject(objectName, &world->PersistentScene());
      T& component = object.AddComponent<T>();
      return std::shared_ptr<T>(&component, [](T*) {});  // the world owns the component
    });
  }

  // Whether T resolves here or in a parent.
  template <typename T>
  bool HasBinding() const {
    return Find(typeid(T)) != nullptr;
  }
  // Removes the binding of T from this container. Objects injected earlier keep their instance alive.
  template <typename T>
  bool Unbind() {
    return RemoveKey(typeid(T));
  }
  // Replaces any binding of T in this container by the given instance.
  template <typename T, typename... As>
  void Rebind(std::shared_ptr<T> instance) {
    RemoveKey(typeid(T));
    (RemoveKey(typeid(As)), ...);
    BindInstance<T, As...>(std::move(instance));
  }

  template <typename T>
  T& Resolve() {
    if constexpr (std::is_same_v<T, Container>) {
      return *this;
    } else {
      T* found = TryResolve<T>();
      if (!found) throw ResolveError("Container: " + TypeName<T>() + " is not bound");
      return *found;
    }
  }

  template <typename T>
  T* TryResolve() {
    if constexpr (std::is_same_v<T, Container>) {
      return this;
    } else {
      return static_cast<T*>(ResolveRaw(typeid(T)));
    }
  }

  // Calls object.Construct(dependencies...) when the type has one; every parameter is resolved here.
  template <typename T>
  void Inject(T& object) {
    if constexpr (HasConstruct<T>) InvokeConstruct(object, &T::Construct);
  }

  // A new object of T, injected.
  template <typename T, typename... Args>
  std::shared_ptr<T> Create(Args&&... args) {
    auto object = std::make_shared<T>(std::forward<Args>(args)...);
    Inject(*object);
    return object;
  }

  // Creates every instance whose type has a start operation and runs it, in binding order.
  void Start();
  // Runs the stop operations of created instances in reverse order of creation; also done on destruction.
  void End();
  bool Started() const { return _started; }

 private:
  struct Provider {
    std::function<std::shared_ptr<void>(Container&)> factory;
    std::shared_ptr<void> instance;
    std::string name;
    bool creating = false;
    bool hasStart = false;
    bool startRan = false;
    std::function<void(void*)> start;
    std::function<void(void*)> stop;
  };
  struct Key {
    std::shared_ptr<Provider> provider;
    void* (*cast)(void*);
  };

  template <typename T, typename I>
  static void* CastTo(void* concrete) {
    return static_cast<I*>(static_cast<T*>(concrete));
  }

  template <typename T>
  std::shared_ptr<Provider> MakeProvider(std::function<std::shared_ptr<T>(Container&)> factory) {
    auto provider = std::make_shared<Provider>();
    provider->name = TypeName<T>();
    if (factory) {
      provider->factory = [f = std::move(factory)](Container& c) {
        return std::static_pointer_cast<void>(f(c));
      };
    }
    if constexpr (std::is_base_of_v<IInitializable, T>) {
      provider->hasStart = true;
      provider->start = [](void* p) { static_cast<IInitializable*>(static_cast<T*>(p))->Initialize(); };
    }
    if constexpr (std::is_base_of_v<IDisposable, T>) {
      provider->stop = [](void* p) { static_cast<IDisposable*>(static_cast<T*>(p))->Dispose(); };
    }
    return provider;
  }

  template <typename T, typename... Keys>
  void AddProvider(std::shared_ptr<Provider> provider) {
    static_assert(sizeof...(Keys) > 0);
    (AddKey(typeid(Keys), Key{provider, &CastTo<T, Keys>}), ...);
    _providers.push_back(provider);
    if (provider->instance) Created(*provider);
  }

  template <typename T, typename C, typename R, typename... Args>
  void InvokeConstruct(T& object, R (C::*construct)(Args...)) {
    try {
      (object.*construct)(Argument<Args>()...);
    } catch (const ResolveError& error) {
      throw ResolveError(std::string(error.what()) + " (needed by " + TypeName<T>() + ")");
    }
  }

  template <typename Arg>
  decltype(auto) Argument() {
    using Plain = std::remove_cvref_t<std::remove_pointer_t<Arg>>;
    if constexpr (std::is_pointer_v<Arg>) {
      return TryResolve<Plain>();  // a pointer parameter is optional
    } else {
      return static_cast<Arg>(Resolve<Plain>());
    }
  }

  void AddKey(std::type_index type, Key key);
  bool RemoveKey(std::type_index type);
  const Key* Find(std::type_index type) const;
  void* ResolveRaw(std::type_index type);
  void* Instance(const Key& key);
  void Created(Provider& provider);
  void RunStart(Provider& provider);

  Container* _parent;
  World* _world = nullptr;
  std::unordered_map<std::type_index, Key> _keys;
  std::vector<std::shared_ptr<Provider>>
      _providers;  // binding order; kept after unbinding so earlier users stay valid
  std::vector<std::shared_ptr<Provider>> _created;  // creation order, for the stop operations
  bool _started = false;
  bool _ended = false;
};

}  // namespace engine::di
