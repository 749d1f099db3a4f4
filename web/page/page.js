// The page around the game: the command line from the address, the sound's unlock and pause,
// touches handed to the game, phone manners, and the service worker.
'use strict';
(function () {
  const canvas = document.getElementById('canvas');
  const query = new URLSearchParams(location.search);
  const args = [];
  if (query.get('trace') === '1') args.push('--trace', '-');
  if (query.has('seed')) args.push('--seed', query.get('seed'));
  if (query.has('autoplay')) args.push('--autoplay');

  // Web Audio may start only from a touch, click or key. The game's sound device makes its
  // context at start-up; every context made is kept here to be resumed then, and suspended
  // while the page is hidden.
  const contexts = [];
  const BaseContext = window.AudioContext || window.webkitAudioContext;
  let unlocked = false;
  if (BaseContext) {
    window.AudioContext = class extends BaseContext {
      constructor(...a) { super(...a); contexts.push(this); if (unlocked && !document.hidden) this.resume(); }
    };
  }
  function unlock() {
    unlocked = true;
    if (!document.hidden) contexts.forEach(c => { if (c.state !== 'running') c.resume(); });
    askWakeLock();
  }
  ['pointerup', 'touchend', 'click', 'keydown'].forEach(e => window.addEventListener(e, unlock, true));

  // Keep the screen awake while a match is played.
  let playing = false, wakeLock = null;
  function askWakeLock() {
    if (!playing || wakeLock || document.hidden || !navigator.wakeLock) return;
    navigator.wakeLock.request('screen').then(l => {
      wakeLock = l;
      l.addEventListener('release', () => { wakeLock = null; });
      if (!playing) l.release();
    }).catch(() => {});
  }
  function letScreenSleep() { if (wakeLock) wakeLock.release().catch(() => {}); wakeLock = null; }

  document.addEventListener('visibilitychange', () => {
    const visible = !document.hidden;
    if (Module.calledRun && Module._DuelPageVisible) Module._DuelPageVisible(visible ? 1 : 0);
    contexts.forEach(c => { if (visible && unlocked) c.resume(); else if (!visible) c.suspend(); });
    if (visible) askWakeLock();
  });

  // Every finger goes to the game, before the toolkit's GLFW port would take the first one for
  // a mouse; preventing the default stops scrolling, zooming and the click a tap would fire.
  const phases = { touchstart: 0, touchmove: 1, touchend: 2, touchcancel: 3 };
  function onTouch(e) {
    e.preventDefault();
    e.stopPropagation();
    if (!Module.calledRun) return;
    const r = canvas.getBoundingClientRect();
    for (const t of e.changedTouches)
      Module._DuelTouch(t.identifier, phases[e.type], t.clientX - r.left, t.clientY - r.top);
    if (e.type === 'touchend') unlock();
  }
  Object.keys(phases).forEach(type => window.addEventListener(type, onTouch, { capture: true, passive: false }));
  ['contextmenu', 'selectstart', 'dblclick', 'gesturestart'].forEach(e =>
    window.addEventListener(e, ev => ev.preventDefault(), { capture: true }));

  window.Module = {
    canvas: canvas,
    arguments: args,
    print: text => console.log(text),
    printErr: text => console.warn(text),
    // Told by the game: its first frame, whether a match is played, the hero hit.
    duelPage: (what, value) => {
      if (what === 'frame') { window.duelFirstFrameMs = performance.now(); }
      else if (what === 'playing') { playing = !!value; if (playing) askWakeLock(); else letScreenSleep(); }
      else if (what === 'heroHit' && navigator.vibrate && navigator.userActivation && navigator.userActivation.hasBeenActive) navigator.vibrate(60);
    },
  };
  // For the page's tests: the sound's state, and the screen rectangle of a named object in CSS
  // pixels. Nothing the player sees depends on them.
  window.duelAudioStates = () => contexts.map(c => c.state);
  window.duelScreenRect = name => JSON.parse(Module.ccall('DuelScreenRect', 'string', ['string'], [name]));

  if ('serviceWorker' in navigator && location.protocol !== 'file:')
    navigator.serviceWorker.register('sw.js').catch(e => console.warn('service worker: ' + e));
})();
