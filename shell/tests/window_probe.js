// Test-only: the window test's proxy puts this script into the pages it
// serves, so that the test can ask what the window shows. It never changes
// the page: it fetches the test's next question from the proxy, answers it
// from the DOM (texts and boxes of elements, the media answers of the web
// view) and posts the answer back. Clicks are the test's own, with xdotool.
(() => {
  const base = '/__window-probe';
  const box = (el) => {
    const r = el.getBoundingClientRect();
    return { x: r.left, y: r.top, w: r.width, h: r.height };
  };
  const questions = {
    // The elements that match `selector` (and, when given, whose text is
    // `text`), each scrolled into view first when `scroll` is set.
    query({ selector, text, scroll }) {
      return [...document.querySelectorAll(selector)]
        .filter((el) => text === undefined || el.textContent.trim() === text)
        .map((el) => {
          if (scroll) el.scrollIntoView({ block: 'center' });
          return { text: el.textContent.trim(), disabled: el.disabled === true, ...box(el) };
        });
    },
    view() {
      return { w: window.innerWidth, h: window.innerHeight, ratio: window.devicePixelRatio };
    },
    // What the web view answers to the two ways a canvas is recorded, the
    // stream recorder asked first (as the page does).
    async media({ recorderTypes, encoderConfigs }) {
      const recorder =
        typeof MediaRecorder === 'undefined' ? null : recorderTypes.map((t) => [t, MediaRecorder.isTypeSupported(t)]);
      let encoder = null;
      if (typeof VideoEncoder !== 'undefined') {
        encoder = [];
        for (const c of encoderConfigs) encoder.push([`${c.width}x${c.height}`, (await VideoEncoder.isConfigSupported(c)).supported]);
      }
      return { recorder, encoder };
    },
  };
  const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
  (async () => {
    for (;;) {
      try {
        const res = await fetch(`${base}/next`, { cache: 'no-store' });
        if (res.status !== 200) continue;
        const q = await res.json();
        let answer;
        try {
          answer = { ok: true, value: await questions[q.op](q) };
        } catch (e) {
          answer = { ok: false, error: String(e) };
        }
        await fetch(`${base}/answer`, { method: 'POST', body: JSON.stringify({ id: q.id, ...answer }) });
      } catch {
        await pause(500);
      }
    }
  })();
})();
