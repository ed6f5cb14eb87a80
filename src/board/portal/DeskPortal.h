#pragma once
#include "book/records/BoardPackRecords.h"
#include "json/RecordHash.h"

#include <QList>
#include <QString>
#include <optional>

// A company's director portal as the service sends it. The app never edits one: every reply replaces the whole
// record.
struct DeskPortal {
    QString link;   // the address the directors open, scheme included
    QString code;   // the shared guest code
    bool enabled = false;
    QString invite; // the ready-made guest invitation
    // Absent and empty are different values; readers show both as no members.
    std::optional<QList<BoardPortalMember>> members;

    QList<BoardPortalMember> memberList() const { return members.value_or(QList<BoardPortalMember>{}); }

    bool operator==(const DeskPortal&) const = default;
    BOARDLYN_JSON_FIELDS(DeskPortal, link, code, enabled, invite, members)
};
BOARDLYN_RECORD_HASH(DeskPortal)

// The reply of every portal request; no portal when the company has none.
struct DeskPortalResponse {
    std::optional<DeskPortal> portal;

    BOARDLYN_JSON_FIELDS(DeskPortalResponse, portal)
};
