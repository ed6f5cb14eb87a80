// A stand-in for the editor page: it keeps the contract the host relies on and nothing more.
(function () {
  let current = null;
  let bytes = null;
  let dirty = false;
  const fetchBytes = (url) => new Promise((resolve, reject) => {
    const request = new XMLHttpRequest();
    request.open('GET', url);
    request.responseType = 'arraybuffer';
    request.onload = () => (request.status === 200 || request.status === 0) && request.response
      ? resolve(new Uint8Array(request.response)) : reject(new Error('status ' + request.status));
    request.onerror = () => reject(new Error('failed'));
    request.send();
  });
  const open = async (record) => {
    if (!record) return;
    bytes = await fetchBytes(record.dataUrl);
    current = record;
    dirty = false;
    document.getElementById('doc').innerText = '# Minutes\nAs opened';
    document.getElementById('status').textContent = 'Opened ' + record.name;
    window.__opened = (window.__opened || 0) + 1;
    window.desktop.documentShown({ dataUrl: record.dataUrl, name: record.name }).catch(() => {});
  };
  const save = async () => {
    const edited = new Uint8Array(bytes.length + 1);
    edited.set(bytes);
    edited[bytes.length] = 33;
    const reply = await window.desktop.saveDocx(current.path, edited);
    window.__lastSave = reply;
    if (reply && reply.ok) dirty = false;
  };
  window.pelmarDocs = {
    run(command) {
      if (command === 'save') save();
      if (command === 'zoom-100') window.__zoomed = true;
    },
    dirty() { return dirty; },
    markdown() { return Promise.resolve(document.getElementById('doc').innerText); },
    edit(text) { document.getElementById('doc').innerText = text; dirty = true; },
    agent: { setMeeting(meeting) { window.__meeting = meeting; } },
  };
  window.__pelmarDelta = (id, text) => { (window.__deltas = window.__deltas || []).push(id + ':' + text); };
  window.__fetchStatus = (url) => fetchBytes(url).then((b) => 'bytes ' + b.length, (e) => e.message);
  window.addEventListener('DOMContentLoaded', async () => {
    // A page that takes a while to start after it has defined pelmarDocs, as the real one does on a busy machine.
    const delay = Number((document.querySelector('meta[name="start-delay"]') || {}).content || 0);
    if (delay) await new Promise((resolve) => setTimeout(resolve, delay));
    window.desktop.onOpenDocx(open);
    open(await window.desktop.consumePendingOpenDocx());
  });
})();
