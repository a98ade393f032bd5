#pragma once

#include <QString>

#include <functional>

namespace velmora {

enum class SecretStatus {
    Ok,
    NotFound, // nothing is kept under the key (a read or a removal)
    Failed, // the store could not be reached, was locked, or refused
};

struct SecretResult {
    SecretStatus status = SecretStatus::Failed;
    QString secret; // what a read found
    QString reason; // why it failed, as the store tells it; not translated

    [[nodiscard]] bool ok() const { return status == SecretStatus::Ok; }
};

// The desktop's store for passwords (platform seam). Every call returns at once; `done` runs
// later from the event loop, exactly once, also when the store cannot be reached. A store
// destroyed with calls running drops them without calling `done`. The store may ask the user
// to unlock it, so a call may take as long as the user does.
class SecretStore {
public:
    using Done = std::function<void(const SecretResult &)>;

    virtual ~SecretStore() = default;

    virtual void read(const QString &key, Done done) = 0;
    // Replaces what is kept under the key.
    virtual void write(const QString &key, const QString &secret, Done done) = 0;
    virtual void remove(const QString &key, Done done) = 0;
};

} // namespace velmora
