// Registry of the Qt Test classes of one test executable.
//
// Each test source ends with TARNIX_TEST(ClassName); the shared main runs every
// registered class in turn.  Set TARNIX_TEST_CLASS=ClassName to run one class
// (then the usual Qt Test arguments such as a function name apply to it alone).
#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <vector>

namespace tarnix_test {

struct registered_class {
    const char* name;
    std::function<std::unique_ptr<QObject>()> make;
};

std::vector<registered_class>& registry();

template <class T>
struct registrar {
    explicit registrar(const char* name)
    {
        registry().push_back({name, [] { return std::unique_ptr<QObject>(new T); }});
    }
};

// A folder below the system temporary folder, removed when the test run ends;
// also the home of the isolated settings store.
QString scratch_dir();

}  // namespace tarnix_test

#define TARNIX_TEST(Cls) static tarnix_test::registrar<Cls> tarnix_registrar_##Cls(#Cls);
