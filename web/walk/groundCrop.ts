// Which part of the plate's page of "Overlay.pdf" the ground shows, and at
// what scale: the sheet as viewed (the page's top-left part; its footer band
// lies below), with the image's longer side and pixels per point capped.
import type { SitePlate } from '../engine/siteModel';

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
