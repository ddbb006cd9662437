// The ground's image: the plate sheet's page of "Overlay.pdf", cut to the
// sheet as viewed. That page carries a footer band below the sheet, which the
// ground does not span; drawn whole, the image would be squeezed onto the
// site and every marker would sit above its drawn symbol.
import * as THREE from 'three';

import type { SitePlate } from '../engine/siteModel';
import { pdfjs } from '../shared/pdfRenderer';
import { GROUND_IMAGE, groundCrop } from './groundCrop';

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
    await page.render({ canvas, canvasContext: ctx, viewport: page.getViewport({ scale: crop.scale }), background: '#ffffff' })
      .promise;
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
