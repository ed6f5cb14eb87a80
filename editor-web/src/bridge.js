// The page's way to the desktop host. The host injects `window.desktop` (promise methods answered through
// `window.__desktopReply`, events through `window.__desktopEmit`) on top of the "desktop" message handler; when only
// the message handler is there, the same protocol is set up here.

function toB64(bytes) {
  let binary = '';
  // Slices keep String.fromCharCode within the engine's argument limit.
  for (let i = 0; i < bytes.length; i += 0x8000) {
    binary += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
  }
  return { __b64: btoa(binary) };
}

function enc(value) {
  if (value instanceof ArrayBuffer) return toB64(new Uint8Array(value));
  if (ArrayBuffer.isView(value)) return toB64(new Uint8Array(value.buffer, value.byteOffset, value.byteLength));
  return value;
}

function makeApi(win, handler) {
  const pending = new Map();
  const listeners = {};
  let seq = 0;
  win.__desktopReply = (id, ok, value) => {
    const p = pending.get(id);
    if (!p) return;
    pending.delete(id);
    if (ok) p.resolve(value);
    else p.reject(new Error(value));
  };
  win.__desktopEmit = (event, payload) => {
    for (const fn of (listeners[event] || []).slice()) fn(payload);
  };
  const call = (api, name, args) => new Promise((resolve, reject) => {
    const id = ++seq;
    pending.set(id, { resolve, reject });
    try {
      handler.postMessage({ id, api, name, args: args.map(enc) });
    } catch (e) {
      pending.delete(id);
      reject(e);
    }
  });
  return new Proxy({}, {
    get(_, name) {
      if (typeof name !== 'string' || name === 'then') return undefined;
      if (/^on[A-Z]/.test(name)) {
        return (fn) => {
          (listeners[name] = listeners[name] || []).push(fn);
          return () => {
            listeners[name] = (listeners[name] || []).filter((f) => f !== fn);
          };
        };
      }
      return (...args) => call('desktop', name, args);
    },
  });
}

const made = new WeakMap();

// The desktop host's API, or null when the page runs without a host.
export function desktop(win = window) {
  if (win.desktop) return win.desktop;
  if (made.has(win)) return made.get(win);
  const handler = win.webkit && win.webkit.messageHandlers && win.webkit.messageHandlers.desktop;
  if (!handler) return null;
  const api = makeApi(win, handler);
  made.set(win, api);
  return api;
}

// The assistant's reply handler: postMessage answers with a promise of the reply object.
export function modelHandler(win = window) {
  const handlers = win.webkit && win.webkit.messageHandlers;
  return (handlers && handlers.pelmarModel) || null;
}

// Reads a one-time document address. XMLHttpRequest, because the web engine's fetch() does not reach the custom
// scheme the host serves documents from.
export function fetchBytes(url) {
  return new Promise((resolve, reject) => {
    const xhr = new XMLHttpRequest();
    xhr.open('GET', url);
    xhr.responseType = 'arraybuffer';
    xhr.onload = () => {
      if ((xhr.status === 200 || xhr.status === 0) && xhr.response && xhr.response.byteLength) {
        resolve(new Uint8Array(xhr.response));
      } else {
        reject(new Error('The document couldn’t be loaded.'));
      }
    };
    xhr.onerror = () => reject(new Error('The document couldn’t be loaded.'));
    xhr.send();
  });
}

// Only web addresses are ever opened from the page.
export function isWebLink(href) {
  try {
    const url = new URL(String(href));
    return url.protocol === 'https:' || url.protocol === 'http:';
  } catch {
    return false;
  }
}

export function openWebLink(href, win = window) {
  if (!isWebLink(href)) return false;
  win.open(new URL(String(href)).href, '_blank', 'noopener');
  return true;
}
