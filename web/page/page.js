// The page around the game: the command line from the address, the sound's unlock and pause,
// the game held while it cannot be played, touches handed to the game, phone manners, and the
// service worker.
'use strict';
(function () {
  const canvas = document.getElementById('canvas');
  const holdScreen = document.getElementById('hold');
  const progress = document.getElementById('progress');
  const query = new URLSearchParams(location.search);
  const args = [];
  if (query.get('trace') === '1') args.push('--trace', '-');
  if (query.has('seed')) args.push('--seed', query.get('seed'));
  if (query.has('autoplay')) args.push('--autoplay');
  // A seeded run is one to replay elsewhere: its late content comes with the program, so that
  // nothing in it depends on when the network brought it.
  const lateWithProgram = query.has('seed');
  if (lateWithProgram) document.write('<script src="duel-late-data.js"><\/script>');

  // The content's text (scenes, animations, the font's table) comes as one JSON file, which a
  // host compresses on the wire as it does not a .data package; fetched at once, it is written
  // into the program's file system before the game starts, where the game reads it as files.
  const text = fetch('duel-text.json').then(r => {
    if (!r.ok) throw new Error(r.status + ' ' + r.statusText);
    return r.json();
  });
  function writeText() {
    Module.addRunDependency('duel-text');
    text.then(files => {
      const bytes = new TextEncoder();
      for (const [file, body] of Object.entries(files)) {
        const slash = file.lastIndexOf('/');
        Module.FS_createPath('/', file.slice(1, slash), true, true);
        Module.FS_createDataFile(file.slice(0, slash), file.slice(slash + 1), bytes.encode(body), true, true, true);
      }
      Module.removeRunDependency('duel-text');
    }).catch(e => console.error('the content\'s text (duel-text.json) did not load: ' + e.message));
  }

  // Web Audio may start only from a touch, click or key. The game's sound device makes its
  // context at start-up; every context made is kept here to be resumed then, and suspended
  // while the game is held.
  const contexts = [];
  const BaseContext = window.AudioContext || window.webkitAudioContext;
  let unlocked = false;
  if (BaseContext) {
    window.AudioContext = class extends BaseContext {
      constructor(...a) { super(...a); contexts.push(this); if (unlocked && !isHeld()) this.resume(); else this.suspend(); }
    };
  }
  function unlock() {
    unlocked = true;
    if (!isHeld()) contexts.forEach(c => { if (c.state !== 'running') c.resume(); });
    askWakeLock();
  }

  // The game stands still (clock and sound) while the page is hidden, the phone is upright or
  // the back button paused it; once nothing holds it any more it waits for a tap, so that a
  // player who turns the phone back or comes back to the page is ready when it goes on. While
  // held or waiting, touches, clicks and keys reach nothing but the prompt.
  const upright = window.matchMedia('(orientation: portrait)');
  let started = false, waiting = false, backPaused = false;
  function isHeld() { return document.hidden || upright.matches || backPaused || waiting; }
  function hold() {
    if (!waiting && started) waiting = true;
    applyHold();
  }
  function goOn() {
    if (document.hidden || upright.matches) return;
    waiting = false;
    backPaused = false;
    applyHold();
    unlock();
    guardBack();
  }
  function applyHold() {
    const held = isHeld();
    holdScreen.style.display = waiting && !upright.matches ? 'flex' : 'none';
    if (held) cancelFingers();
    if (started) Module._DuelPageHeld(held ? 1 : 0);
    contexts.forEach(c => { if (!held && unlocked) c.resume(); else if (held) c.suspend(); });
    if (held) letScreenSleep(); else askWakeLock();
  }
  document.addEventListener('visibilitychange', () => { if (document.hidden) hold(); else applyHold(); });
  upright.addEventListener('change', () => { if (upright.matches) hold(); else applyHold(); });

  // Keep the screen awake while a match is played.
  let playing = false, wakeLock = null;
  function askWakeLock() {
    if (!playing || wakeLock || isHeld() || !navigator.wakeLock) return;
    navigator.wakeLock.request('screen').then(l => {
      wakeLock = l;
      l.addEventListener('release', () => { wakeLock = null; });
      if (!playing || isHeld()) l.release();
    }).catch(() => {});
  }
  function letScreenSleep() { if (wakeLock) wakeLock.release().catch(() => {}); wakeLock = null; }

  // In a tab, the first tap asks for the whole screen, held sideways, where the browser allows.
  let askedScreen = false;
  function askFullScreen() {
    if (askedScreen) return;
    askedScreen = true;
    const standalone = window.matchMedia('(display-mode: fullscreen), (display-mode: standalone)').matches;
    const root = document.documentElement;
    if (standalone || document.fullscreenElement || !root.requestFullscreen) return;
    root.requestFullscreen({ navigationUI: 'hide' })
      .then(() => screen.orientation && screen.orientation.lock ? screen.orientation.lock('landscape') : null)
      .catch(() => {});
  }

  // Mid-match, the back button pauses instead of leaving: an entry of the page's own history
  // stands in front of the match and is put back after each pause.
  let guarded = false;
  function guardBack() {
    if (guarded || !playing) return;
    guarded = true;
    history.pushState({ duel: 'match' }, '');
  }
  // Out of a match the back button leaves again: the stand-in entry goes.
  function dropGuard() {
    if (!guarded) return;
    guarded = false;
    history.back();
  }
  window.addEventListener('popstate', () => {
    if (!guarded) return;
    guarded = false;
    if (!playing) return;
    backPaused = true;
    hold();
  });

  // Every finger goes to the game, before the toolkit's GLFW port would take the first one for
  // a mouse; preventing the default stops scrolling, zooming and the click a tap would fire
  // (a cancelled touch cannot be prevented: the browser would only complain).
  const phases = { touchstart: 0, touchmove: 1, touchend: 2, touchcancel: 3 };
  const fingers = new Set();  // the fingers the game holds as down
  function cancelFingers() {
    if (!started) { fingers.clear(); return; }
    fingers.forEach(id => Module._DuelTouch(id, 3, 0, 0));
    fingers.clear();
  }
  function onTouch(e) {
    if (e.cancelable) e.preventDefault();
    e.stopPropagation();
    if (isHeld()) {
      if (e.type === 'touchend' && waiting) goOn();
      return;
    }
    if (!started) return;
    const r = canvas.getBoundingClientRect();
    for (const t of e.changedTouches) {
      const phase = phases[e.type];
      if (phase === 0) fingers.add(t.identifier);
      else if (phase >= 2) { if (!fingers.delete(t.identifier)) continue; }
      else if (!fingers.has(t.identifier)) continue;
      Module._DuelTouch(t.identifier, phase, t.clientX - r.left, t.clientY - r.top);
    }
    if (e.type === 'touchend') { unlock(); askFullScreen(); }
  }
  Object.keys(phases).forEach(type => window.addEventListener(type, onTouch, { capture: true, passive: false }));
  // Mouse and keys: while held or waiting they only go on (the game never sees them).
  function onPointerOrKey(e) {
    if (isHeld()) {
      e.stopImmediatePropagation();
      if (e.cancelable) e.preventDefault();
      if (waiting && (e.type === 'mouseup' || e.type === 'keydown')) goOn();
      return;
    }
    if (e.type === 'mouseup' || e.type === 'keydown') unlock();
  }
  ['mousedown', 'mouseup', 'mousemove', 'keydown', 'keyup', 'keypress'].forEach(type =>
    window.addEventListener(type, onPointerOrKey, true));
  ['contextmenu', 'selectstart', 'dblclick', 'gesturestart'].forEach(e =>
    window.addEventListener(e, ev => ev.preventDefault(), { capture: true }));

  // The screen's safe margins (viewport-fit=cover lets the page reach under a notch), read from
  // a probe padded by them, for the game's interface to keep clear of.
  const safe = document.getElementById('safe');
  function tellSafeArea() {
    if (!started) return;
    const s = getComputedStyle(safe), px = v => parseFloat(v) || 0;
    Module._DuelSafeArea(px(s.paddingLeft), px(s.paddingTop), px(s.paddingRight), px(s.paddingBottom));
  }
  window.addEventListener('resize', tellSafeArea);

  // The game's log lines read "[info] ...", "[warning] ...", "[error] ..."; anything else on
  // the error stream is a failure of the program.
  const levels = { info: 'info', warning: 'warn', error: 'error' };
  function printErr(text) {
    const m = /^\[(info|warning|error)\] /.exec(text);
    console[m ? levels[m[1]] : 'error'](text);
  }

  window.Module = {
    canvas: canvas,
    arguments: args,
    preRun: [writeText],
    print: text => console.log(text),
    printErr: printErr,
    // The toolkit tells the download of the content as "... (done/total)".
    setStatus: text => {
      const m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text);
      if (m && Number(m[2]) > 0) progress.firstElementChild.style.width = (100 * Number(m[1]) / Number(m[2])) + '%';
    },
    // Told by the game: it started, its first frame, whether a match is played, the hero hit.
    duelPage: (what, value) => {
      if (what === 'started') {
        started = true;
        tellSafeArea();
        if (isHeld()) applyHold();
        if (lateWithProgram) lateArrived();
      }
      else if (what === 'frame') {
        window.duelFirstFrameMs = performance.now();
        progress.style.display = 'none';
        fetchLate();
        registerWorker();
      }
      else if (what === 'playing') {
        playing = !!value;
        if (playing) { askWakeLock(); guardBack(); } else { letScreenSleep(); dropGuard(); }
      }
      else if (what === 'heroHit' && navigator.vibrate && navigator.userActivation && navigator.userActivation.hasBeenActive) navigator.vibrate(60);
    },
  };
  // For the page's tests: the sound's state, and the screen rectangle of a named object in CSS
  // pixels. Nothing the player sees depends on them.
  window.duelAudioStates = () => contexts.map(c => c.state);
  window.duelScreenRect = name => JSON.parse(Module.ccall('DuelScreenRect', 'string', ['string'], [name]));

  // After the first frame: the sounds, the music and the boss phase's fog bank, packaged apart
  // so that the first frame waits for none of their bytes. The toolkit's package script mounts
  // them and lets go of its download's dependency; then the game takes them.
  function lateArrived() { window.duelLateArrived = true; Module._DuelLateContent(); }
  function fetchLate() {
    if (lateWithProgram) return;
    const letGo = Module.removeRunDependency;
    Module.removeRunDependency = id => {
      letGo(id);
      if (/^datafile_.*duel-late\.data$/.test(id)) lateArrived();
    };
    const script = document.createElement('script');
    script.src = 'duel-late-data.js';
    document.body.appendChild(script);
  }

  // The service worker (which fetches the whole page once more for its cache) also waits for
  // the first frame, to leave the line to what the first frame needs.
  function registerWorker() {
    if ('serviceWorker' in navigator && location.protocol !== 'file:')
      navigator.serviceWorker.register('sw.js').catch(e => console.warn('service worker: ' + e));
  }
})();
