#pragma once
#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// The service's routes, one installer per area; Seed.cpp calls each from installServiceRoutes().
namespace standin {
class StandIn;

// Company book lists: GET /pelmar/companies, /pelmar/attention (per book, "X-Book" or the caller's own) and
// /pelmar/jurisdictions.
void installBookRoutes(StandIn& server);
// The demo book: ~40 companies in three jurisdictions, with their attention items.
void seedDemoBook(StandIn& server);
// The demo data files, "companies", "attention" or "jurisdictions", as the service would send them.
QByteArray demoBookFile(const QString& name);
// Stores the companies and attention items of one book ("" is the caller's own book).
void setBookCompanies(StandIn& server, const QString& owner, const QJsonArray& companies,
                      const QJsonArray& attention = {});
// The companies list: GET /books, registry search and lookup, both company creates, keep-document, the document
// reading, the client-list import (preview and import) and the incorporation checklist. Stateful over the books.
void installCompaniesRoutes(StandIn& server);
// The books shared with the demo user (a view-only book of a few companies).
void seedDemoShared(StandIn& server);
// What GET /books lists under "shared_with_me", as the service sends it.
void setSharedBooks(StandIn& server, const QJsonArray& books);
// The registry the search and lookup read: {name, rc_number, registration_date, status, company_type}.
void setRegistry(StandIn& server, const QJsonArray& entries);
// What reading a registry document answers: {facts, people}.
void setDocumentReading(StandIn& server, const QJsonObject& reading);
// Sign-in: /login, /register, /auth/firebase, /otp/request, /otp/verify, /password-reset, /refresh, and a fake of
// Google's authorization (/o/oauth2/v2/auth), token (/token) and identity-toolkit endpoints.
void installAuthRoutes(StandIn& server);
// The demo account still waiting for its e-mailed code (pending@boardlyn.test, code 123456).
void seedDemoAuth(StandIn& server);
// Application shell: POST /track, GET /me (with "sa_addendum"), POST /me/sa-addendum/accept, GET /history.
void installAppRoutes(StandIn& server);
// Makes GET /me report a required addendum of this version until it is accepted.
void setPendingAddendum(StandIn& server, const QString& version);
// The meetings GET /history pages through, as the service sends them.
void setHistory(StandIn& server, const QJsonArray& meetings);
} // namespace standin
