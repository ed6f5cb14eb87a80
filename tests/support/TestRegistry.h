#pragma once
#include <QList>
#include <QObject>
#include <functional>

// Test classes register themselves with BOARDLYN_TEST(Class); one shared main runs them all in the order of
// registration. Arguments after the executable are passed to each class; "-class Name" runs one class only.
namespace TestRegistry {
struct Entry {
    const char* name;
    std::function<QObject*()> make;
};
QList<Entry>& entries();
struct Registrar {
    Registrar(const char* name, std::function<QObject*()> make) { entries().append({name, std::move(make)}); }
};
} // namespace TestRegistry

#define BOARDLYN_TEST(Class) \
    static TestRegistry::Registrar Class##_registrar(#Class, [] { return new Class; });
