#pragma once

namespace standin {
class StandIn;

// Adds the service's routes as the client's features land (one installer per area, listed in Seed.cpp).
void installServiceRoutes(StandIn& server);

// The demo account and data for scripts/run and screenshots.
void seedDemo(StandIn& server);

// The demo account's credentials.
inline constexpr const char* demoEmail = "demo@boardlyn.test";
inline constexpr const char* demoPassword = "Demo-password-1";
} // namespace standin
