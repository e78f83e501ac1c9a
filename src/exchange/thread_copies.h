// Each thread's own copy of a transformation: a PROJ object serves one thread at a time, and
// making one looks its operations up in PROJ's database, so a thread clones the shared one once
// and keeps the clone, keyed by the original's serial number.
#pragma once

#include <cstddef>
#include <map>
#include <memory>

namespace exchange {

// The calling thread's copy of the transformation numbered `serial`, made by `clone` the first
// time. Copies of transformations made and dropped long ago (one per export of a window's
// session) are let go; a copy is used only within the call that asked for it.
template <class Transform, class Clone>
const Transform* ThreadCopyOf(unsigned serial, const Clone& clone) {
    constexpr std::size_t kMostThreadCopies = 8;
    thread_local std::map<unsigned, std::unique_ptr<Transform>> copies;
    auto found = copies.find(serial);
    if (found == copies.end()) {
        if (copies.size() >= kMostThreadCopies)
            copies.clear();
        found = copies.emplace(serial, clone()).first;
    }
    return found->second.get();
}

} // namespace exchange
