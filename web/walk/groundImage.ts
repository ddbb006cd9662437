// The ground's image: the plate sheet's page of "Overlay.pdf", cut to the
// sheet as viewed. That page carries a footer band below the sheet, which the
// ground does not span; drawn whole, the image would be squeezed onto the
// site and every marker would sit above its drawn symbol.
import * as THREE from 'three';

import type { SitePlate } from '../engine/siteModel';
import { pdfjs } from '../shared/pdfRenderer';

export const GROUND_IMAGE = {
  maxPixels: 4096, // on the longer side
  maxScale: 3.2, // pixels per point
  anisotropy: 8,
} as const;

// The part of the page (viewed points from its top-left corner) that shows
// the sheet, and the image's scale and pixel size.
export function groundCrop(pageWidth: number, pageHeight: number, plate: SitePlate, feetPerInch: number) {
  const w = Math.min(pageWidth, (plate.widthFt / feetPerInch) * 72);
  const h = Math.min(pageHeight, (plate.heightFt / feetPerInch) * 72);
  const scale = Math.min(GROUND_IMAGE.maxScale, GROUND_IMAGE.maxPixels / Math.max(w, h));
  return { w, h, scale, pixelsW: Math.ceil(w * scale), pixelsH: Math.ceil(h * scale) };
}

// None for no bytes, a page past the document's end, or any failure.
export async function overlayPageTexture(
  overlay: Uint8Array | null | undefined,
  plate: SitePlate,
  feetPerInch: number,
): Promise<THREE.Texture | null> {
  if (!overlay?.length || !(feetPerInch > 0)) return null;
  const loading = pdfjs.getDocument({ data: overlay.slice() });
  try {
    const doc = await loading.promise;
    if (plate.overlayPage >= doc.numPages || plate.overlayPage < 0) return null;
    const page = await doc.getPage(plate.overlayPage + 1);
    const whole = page.getViewport({ scale: 1 });
    const crop = groundCrop(whole.width, whole.height, plate, feetPerInch);
    const canvas = document.createElement('canvas');
    canvas.width = crop.pixelsW;
    canvas.height = crop.pixelsH;
    const ctx = canvas.getContext('2d');
    if (!ctx) return null;
    ctx.fillStyle = '#ffffff';
    ctx.fillRect(0, 0, canvas.width, canvas.height);
    await page.render({ canvas, canvasContext: ctx, viewport: page.getViewport({ scale: crop.scale }), background: '#ffffff' }).promise;
    page.cleanup();
    const texture = new THREE.CanvasTexture(canvas);
    texture.colorSpace = THREE.SRGBColorSpace;
    texture.anisotropy = GROUND_IMAGE.anisotropy;
    return texture;
  } catch {
    return null;
  } finally {
    await loading.destroy();
  }
}
