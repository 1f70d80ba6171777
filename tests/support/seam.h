#pragma once

#include <functional>
#include <type_traits>
#include <utility>

// Sets one of the program's test seams for as long as it lives and sets it
// back when it goes, however the test ends: a failed QVERIFY returns early,
// and the next test must not find the seam still set.
//
//     const Seam folder(ProgramFolder::setPath, dir.path(), ProgramFolder::path());
//     const Seam budget(FileWrite::setWriteBudgetForTests, 4096, -1);
//     const Seam answers(Messages::setHandler, [](const Messages::Request &) { ... });
//
// A setter that returns what it replaced (the message boxes' handler) is set
// back to exactly that. For another, restore is what the seam goes back to:
// what it was where it can be read, else the value that switches it off.
// Left out, it is the empty value (an empty handler, path or pointer), which
// is the program's own behaviour for most seams. The message boxes and the
// branch picker have guards of their own that also record what was asked:
// MessageLog and PickerAnswers.
template <typename Arg>
class Seam
{
public:
    using Value = std::decay_t<Arg>;

    Seam(void (*set)(Arg), Value value, Value restore = Value())
        : m_set(set), m_restore(std::move(restore))
    {
        m_set(std::move(value));
    }
    Seam(Value (*set)(Arg), Value value)
        : m_set([set](Value v) { set(std::move(v)); }), m_restore(set(std::move(value)))
    {
    }
    ~Seam() { m_set(std::move(m_restore)); }

    Seam(const Seam &) = delete;
    Seam &operator=(const Seam &) = delete;

private:
    std::function<void(Value)> m_set;
    Value m_restore;
};
