#pragma once
#include <QString>

// Which sign-in screen the router shows. `reset` carries the address the code was sent to.
struct AuthScreen {
    enum class Kind { Landing, SignIn, Register, Forgot, Reset, ResetDone };

    Kind kind = Kind::Landing;
    QString email; // only for Reset

    static AuthScreen landing() { return {Kind::Landing, {}}; }
    static AuthScreen signIn() { return {Kind::SignIn, {}}; }
    static AuthScreen registration() { return {Kind::Register, {}}; }
    static AuthScreen forgot() { return {Kind::Forgot, {}}; }
    static AuthScreen reset(const QString& email) { return {Kind::Reset, email}; }
    static AuthScreen resetDone() { return {Kind::ResetDone, {}}; }

    bool operator==(const AuthScreen& other) const
    {
        return kind == other.kind && (kind != Kind::Reset || email == other.email);
    }
};
