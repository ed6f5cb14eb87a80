#pragma once
#include <QList>
#include <QObject>
#include <functional>

// Test classes register themselves with BOARDLYN_TEST(Class); one shared main runs them in the order of registration.
// Arguments after the executable are passed to each class; "-class Name" runs one class only, "--list-classes <file>"
// writes "Class folder" lines for CTest to register one test per class. A class's folder (its file's) is where its
// fixtures are.
namespace TestRegistry {
struct Entry {
    const char* name;
    const char* file;
    std::function<QObject*()> make;
};
QList<Entry>& entries();
// The entry being run, for testDataDir().
const Entry*& current();
struct Registrar {
    Registrar(const char* name, const char* file, std::function<QObject*()> make)
    {
        entries().append({name, file, std::move(make)});
    }
};
} // namespace TestRegistry

#define BOARDLYN_TEST(Class) \
    static TestRegistry::Registrar Class##_registrar(#Class, __FILE__, [] { return new Class; });
