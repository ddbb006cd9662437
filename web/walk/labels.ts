// Label cards of the 3D walk: drawn once on a canvas as camera-facing
// sprites, then sized to a constant height on screen and decluttered each
// frame. Texts are cut with "…" to a width, so no card grows past what a
// graphics card holds as one texture (such a label renders black).
import * as THREE from 'three';

export interface LabelCard {
  title: string;
  value: string;
  note?: string;
}

export const LABEL_CARD = {
  sans: '"Geist Sans", system-ui, sans-serif',
  title: { weight: 500, px: 60, lineHeight: 1.15, color: '#F7F4EC', y: 36 },
  value: { weight: 400, px: 54, lineHeight: 1.2, color: '#C9A227', y: 105 },
  note: { weight: 400, px: 42, lineHeight: 1.2, color: '#A8A296', y: 169.8 },
  padX: 36,
  padTotal: 72, // both sides, and top plus bottom
  // Widest text on a card: with the padding the card stays under 2048 px,
  // which every WebGL implementation takes as a texture side.
  maxTextPx: 1900,
  frame: 4,
  bar: 10,
  fill: 'rgba(11,11,11,0.86)',
  gold: '#C9A227',
  drawOrder: 10,
  anisotropy: 4,
} as const;

export interface LabelSprite extends THREE.Sprite {
  userData: { aspect: number; wantPx: number; rank: number; label: true; [key: string]: unknown };
}

type Measure = (text: string) => number;

// The text cut to `width`: while it is longer than 3 characters and too
// wide, its last two characters go; a cut text is trimmed and ends in "…".
export function cutToWidth(text: string, width: number, measure: Measure): string {
  let t = text;
  while (t.length > 3 && measure(t) > width) t = t.slice(0, -2);
  return t === text ? text : `${t.trimEnd()}…`;
}

const font = (f: { weight: number; px: number }) => `${f.weight} ${f.px}px ${LABEL_CARD.sans}`;

// The canvas size of a card and its three texts as cut.
export function layoutCard(card: LabelCard, measureIn: (font: string, text: string) => number) {
  const lines = (
    [['title', card.title], ['value', card.value], ...(card.note !== undefined ? [['note', card.note] as const] : [])] as const
  ).map(([kind, text]) => {
    const f = font(LABEL_CARD[kind]);
    const cut = cutToWidth(text, LABEL_CARD.maxTextPx, (t) => measureIn(f, t));
    return { kind, font: f, text: cut, width: measureIn(f, cut) };
  });
  const width = Math.ceil(Math.max(...lines.map((l) => l.width)) + LABEL_CARD.padTotal);
  const { title, value, note } = LABEL_CARD;
  const height = Math.ceil(
    LABEL_CARD.padTotal +
      title.lineHeight * title.px +
      value.lineHeight * value.px +
      (card.note !== undefined ? note.lineHeight * note.px : 0),
  );
  return { width, height, lines };
}

// The fonts labels are drawn in; the cards wait for them, so the first label
// drawn is not in a fallback face.
export async function loadLabelFonts(): Promise<void> {
  if (typeof document === 'undefined' || !document.fonts) return;
  try {
    await Promise.all([document.fonts.load(font(LABEL_CARD.title)), document.fonts.load(font(LABEL_CARD.value))]);
  } catch {
    // the cards fall back to the list's other faces
  }
}

export function makeLabelSprite(card: LabelCard, heightFt: number): LabelSprite {
  const canvas = document.createElement('canvas');
  const ctx = canvas.getContext('2d');
  if (!ctx) throw new Error('This computer cannot draw the walk labels.');
  const layout = layoutCard(card, (f, t) => {
    ctx.font = f;
    return ctx.measureText(t).width;
  });
  canvas.width = layout.width;
  canvas.height = layout.height;
  ctx.fillStyle = LABEL_CARD.fill;
  ctx.fillRect(0, 0, layout.width, layout.height);
  ctx.strokeStyle = LABEL_CARD.gold;
  ctx.lineWidth = LABEL_CARD.frame;
  ctx.strokeRect(LABEL_CARD.frame / 2, LABEL_CARD.frame / 2, layout.width - LABEL_CARD.frame, layout.height - LABEL_CARD.frame);
  ctx.fillStyle = LABEL_CARD.gold;
  ctx.fillRect(0, 0, LABEL_CARD.bar, layout.height);
  ctx.textBaseline = 'top';
  for (const line of layout.lines) {
    const style = LABEL_CARD[line.kind];
    ctx.font = line.font;
    ctx.fillStyle = style.color;
    ctx.fillText(line.text, LABEL_CARD.padX, style.y);
  }
  const texture = new THREE.CanvasTexture(canvas);
  texture.anisotropy = LABEL_CARD.anisotropy;
  const material = new THREE.SpriteMaterial({ map: texture, depthTest: false, depthWrite: false, transparent: true, fog: true });
  const sprite = new THREE.Sprite(material) as unknown as LabelSprite;
  const aspect = layout.width / layout.height;
  sprite.center.set(0.5, 0);
  sprite.renderOrder = LABEL_CARD.drawOrder;
  sprite.scale.set(heightFt * aspect, heightFt, 1);
  sprite.userData = { aspect, wantPx: 68, rank: 0, label: true };
  return sprite;
}

// One label's box on screen for the declutter, with its order keys.
export interface LabelBox {
  x: number;
  y: number;
  w: number;
  h: number;
  rank: number;
  dist: number;
}

export const DECLUTTER = { overlapX: 0.92, overlapY: 1.25 } as const;

// Which of the boxes stay: by rank (highest first), then nearest first, ties
// in list order; a box overlapping one already kept is dropped.
export function declutter(boxes: LabelBox[]): boolean[] {
  const order = boxes.map((_, i) => i).sort((a, b) => boxes[b].rank - boxes[a].rank || boxes[a].dist - boxes[b].dist || a - b);
  const kept: LabelBox[] = [];
  const keep = boxes.map(() => false);
  for (const i of order) {
    const b = boxes[i];
    const hit = kept.some(
      (k) =>
        2 * Math.abs(b.x - k.x) < DECLUTTER.overlapX * (b.w + k.w) && 2 * Math.abs(b.y - k.y) < DECLUTTER.overlapY * (b.h + k.h),
    );
    if (!hit) {
      kept.push(b);
      keep[i] = true;
    }
  }
  return keep;
}

// Whether an object and every group above it are shown.
function shownInTree(obj: THREE.Object3D): boolean {
  for (let o: THREE.Object3D | null = obj; o; o = o.parent) if (!o.visible) return false;
  return true;
}

const anchor = new THREE.Vector3();
const ndc = new THREE.Vector3();

// Sizes every shown label to its wanted pixel height at its distance, hides
// those behind the camera or past the far plane, and declutters the rest.
export function sizeLabelSprites(labels: LabelSprite[], camera: THREE.PerspectiveCamera, widthPx: number, heightPx: number) {
  camera.updateMatrixWorld();
  const k = (2 * Math.tan(THREE.MathUtils.degToRad(camera.fov) / 2)) / heightPx;
  const taking: { sprite: LabelSprite; box: LabelBox }[] = [];
  for (const sprite of labels) {
    if (!shownInTree(sprite)) continue;
    sprite.getWorldPosition(anchor);
    const d = anchor.distanceTo(camera.position);
    const { aspect, wantPx, rank } = sprite.userData;
    const h = Math.max(1, d * k * wantPx);
    sprite.scale.set(h * aspect, h, 1);
    ndc.copy(anchor).project(camera);
    if (ndc.z < -1 || ndc.z > 1) {
      sprite.visible = false;
      continue;
    }
    const box = {
      x: ((ndc.x + 1) / 2) * widthPx,
      y: ((1 - ndc.y) / 2) * heightPx - wantPx / 2,
      w: wantPx * aspect,
      h: wantPx,
      rank,
      dist: d,
    };
    taking.push({ sprite, box });
  }
  const keep = declutter(taking.map((t) => t.box));
  taking.forEach((t, i) => (t.sprite.visible = keep[i]));
}
