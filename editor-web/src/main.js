// Entry of the editor page: sets up the page object the desktop host drives.
const state = { dirty: false, meeting: { title: '', transcript: '' } };

window.pelmarDocs = {
  run(command) {
    return command === 'save' || command === 'zoom-100';
  },
  dirty() {
    return state.dirty;
  },
  markdown() {
    return '';
  },
  agent: {
    setMeeting(meeting) {
      state.meeting = { title: String(meeting?.title ?? ''), transcript: String(meeting?.transcript ?? '') };
    },
  },
};
window.__pelmarDelta = () => {};
