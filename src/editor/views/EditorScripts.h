#pragma once
#include <QString>

// The scripts injected into every load of the editor page, main frame only.
namespace EditorScripts {
// At document creation: the message handlers "desktop" and "pelmarModel" (`window.webkit.messageHandlers`) over the
// web channel, queued until the channel is up; "pelmarModel" answers with a promise. Needs qwebchannel.js before it.
QString channelShim();
// At document creation: `window.desktop`, `window.aiNamingApi` and `window.projectApi`, the promise bridge to the
// desktop host, with `window.__desktopReply` and `window.__desktopEmit`.
QString bridge();
// When the document is ready: hides the page's own autosave switch, narrows the room before the ribbon tabs, hides
// status lines that speak of AI, and scales a too-wide ribbon down to fit (not below 0.8).
QString adjustments();
} // namespace EditorScripts
