/*
 * Supplies three self-running scripts for the editor page. The channel shim offers message
 * handlers on top of QWebChannel, the bridge builds the page's API objects on those handlers, and
 * the adjustments change the page's look. The shim has to run before the first bridge call, which
 * posts through the handler it installs. Replies are matched to their promises by a running id.
 */
#include "editor/views/EditorScripts.h"

// A flag on the window makes a second run do nothing. Messages sent before the channel connects
// are queued and then posted in their order. A reply removes its waiting entry, so a second reply
// with the same id is ignored.
QString EditorScripts::channelShim()
{
    return QStringLiteral(R"JS((function () {
  if (window.__boardlynChannel) return;
  let objects = null;
  const queued = [];
  const waiting = new Map();
  let seq = 0;
  const send = (name, body) => {
    if (objects) objects[name].postMessage(body);
    else queued.push([name, body]);
  };
  window.__boardlynChannel = true;
  window.webkit = window.webkit || {};
  window.webkit.messageHandlers = {
    desktop: { postMessage: (body) => send('desktop', body) },
    pelmarModel: {
      postMessage: (body) => new Promise((resolve, reject) => {
        const id = ++seq;
        waiting.set(id, { resolve, reject });
        send('pelmarModel', { id, body });
      }),
    },
  };
  window.__pelmarModelReply = (id, ok, value) => {
    const entry = waiting.get(id);
    if (!entry) return;
    waiting.delete(id);
    if (ok) entry.resolve(value);
    else entry.reject(new Error(value));
  };
  window.__boardlynSettle = (id, ok, value) => send('host', { id, ok, value: value === undefined ? null : value });
  new QWebChannel(qt.webChannelTransport, (channel) => {
    objects = {
      desktop: channel.objects.desktop,
      pelmarModel: channel.objects.pelmarModel,
      host: { postMessage: (body) => channel.objects.host.settle(body) },
    };
    for (const [name, body] of queued.splice(0)) objects[name].postMessage(body);
  });
})();)JS");
}

// Each API object is a proxy that turns a property name into a function. "then" stays undefined,
// or awaiting the object would treat it as a promise. Names like "onChange" subscribe and return
// the unsubscriber; listeners are kept by event name alone, shared by all three objects. The
// spelling names and the listed prefixes are answered in the page, without a message.
QString EditorScripts::bridge()
{
    // Binary arguments become base64 in steps of 0x8000 bytes, which bounds the argument count of
    // each fromCharCode call: 70000 bytes go as 32768, 32768 and 4464. Only top-level arguments
    // are converted, not buffers inside objects.
    return QStringLiteral(R"JS((function () {
  const pending = new Map();
  let seq = 0;
  const listeners = {};
  window.__desktopReply = (id, ok, value) => {
    const entry = pending.get(id);
    if (!entry) return;
    pending.delete(id);
    if (ok) entry.resolve(value);
    else entry.reject(new Error(value));
  };
  window.__desktopEmit = (event, payload) => {
    for (const handler of (listeners[event] || []).slice()) handler(payload);
  };
  const toB64 = (bytes) => {
    const view = bytes instanceof Uint8Array ? bytes : new Uint8Array(bytes);
    let binary = '';
    for (let i = 0; i < view.length; i += 0x8000)
      binary += String.fromCharCode.apply(null, view.subarray(i, i + 0x8000));
    return { __b64: btoa(binary) };
  };
  const enc = (value) => {
    if (value instanceof ArrayBuffer) return toB64(value);
    if (ArrayBuffer.isView(value)) return toB64(new Uint8Array(value.buffer, value.byteOffset, value.byteLength));
    return value;
  };
  const call = (api, name, args) => new Promise((resolve, reject) => {
    const id = ++seq;
    pending.set(id, { resolve, reject });
    window.webkit.messageHandlers.desktop.postMessage({ id, api, name, args: args.map(enc) });
  });
  const make = (api) => new Proxy({}, {
    get(target, name) {
      if (typeof name !== 'string' || name === 'then') return undefined;
      if (/^on[A-Z]/.test(name)) {
        return (handler) => {
          (listeners[name] = listeners[name] || []).push(handler);
          return () => { listeners[name] = (listeners[name] || []).filter((h) => h !== handler); };
        };
      }
      if (name === 'spellIsMisspelled') return () => false;
      if (name === 'spellSuggestions') return () => [];
      if (/^(arm|claim|respond|report|signal|spellDiag)/.test(name)) return () => undefined;
      return (...args) => call(api, name, args);
    },
  });
  window.desktop = make('desktop');
  window.aiNamingApi = make('aiNamingApi');
  window.projectApi = make('projectApi');
})();)JS");
}

// The status observer does not watch attributes, so hiding an element does not trigger it again;
// text that no longer matches brings the element back. The ribbon remembers the largest width it
// ever needed and shrinks to fit, down to 0.8: a need of 1250 in a 1100 window gives 0.88, and 900
// would give 0.72, so 0.8 is used. Changes of 0.005 or less are not applied.
QString EditorScripts::adjustments()
{
    return QStringLiteral(R"JS((function () {
  const style = document.createElement('style');
  style.id = 'pelmar-word-only';
  style.textContent = '.ribbon-tabs .autosave-toggle { display: none !important; }' +
    '.ribbon-tabs-mac { padding-left: 10px !important; }';
  (document.head || document.documentElement).appendChild(style);
  const quiet = () => {
    for (const element of document.querySelectorAll('.status-msg')) {
      const hide = /\bAI\b/.test(element.textContent || '');
      const hidden = element.style.display === 'none';
      if (hide && !hidden) element.style.display = 'none';
      else if (!hide && hidden) element.style.display = '';
    }
  };
  new MutationObserver(quiet).observe(document.documentElement, { subtree: true, childList: true, characterData: true });
  quiet();
  let need = 0;
  const fit = () => {
    const ribbon = document.querySelector('.ribbon');
    if (!ribbon) return;
    const zoom = parseFloat(ribbon.style.zoom) || 1;
    need = Math.max(need, Math.ceil(ribbon.scrollWidth * zoom));
    const next = need > window.innerWidth ? Math.max(0.8, window.innerWidth / need) : 1;
    if (Math.abs(next - zoom) > 0.005) ribbon.style.zoom = String(next);
  };
  window.addEventListener('resize', fit);
  new MutationObserver(fit).observe(document.documentElement, { subtree: true, childList: true });
  fit();
})();)JS");
}
