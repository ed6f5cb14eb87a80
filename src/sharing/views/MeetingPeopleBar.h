#pragma once
#include "sharing/views/ShareFace.h"

#include <QList>
#include <QWidget>

class MeetingPeople;
class PlainPress;

// The faces of the people with access to a meeting, the owner first: at most four overlapping faces, then a "+N"
// disc. Drawn only from the people store; nothing at all while it has no data, and nothing when nobody but the
// owner has access. With `canInvite` a click on the faces asks for the invite dialog. Given less than its width it
// draws the faces that fit, whole, and counts the rest in the "+N" disc.
class MeetingPeopleBar : public QWidget {
    Q_OBJECT
public:
    MeetingPeopleBar(MeetingPeople& store, bool canInvite, QWidget* parent = nullptr);

    void setCanInvite(bool canInvite);
    // What the faces button shows at its width: one look per face drawn, and the "+N" text (empty without one).
    QList<ShareFace::Look> faces() const { return m_faces.mid(0, shownFaces()); }
    QString moreText() const;
    // The width the faces button needs for `discs` discs (faces and the "+N" one).
    static int discsWidth(int discs);
    // All the faces it would draw with the room, and their "+N".
    int faceCount() const { return int(m_faces.size()); }
    bool hasMore() const { return !m_more.isEmpty(); }
    // Where the `index`th face (then the "+N" disc) is drawn in facesButton(), its ring included.
    QRect faceRect(int index) const;
    // "People with access: " and every name, owner first.
    QString peopleLabel() const;
    PlainPress* facesButton() const { return m_button; }
    // Shown only with `canInvite`; says "Invite" while nobody but the owner has access.
    PlainPress* inviteButton() const { return m_invite; }

Q_SIGNALS:
    void inviteRequested();

private:
    void refresh();
    // How many of the faces fit the faces button's width (at least one).
    int shownFaces() const;

    MeetingPeople& m_store;
    bool m_canInvite = false;
    PlainPress* m_button = nullptr;
    PlainPress* m_invite = nullptr;
    QWidget* m_inviteWord = nullptr;
    QList<ShareFace::Look> m_faces;
    QStringList m_names;
    QString m_more;
};
