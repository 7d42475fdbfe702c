// Images inserted in the body: PNG, JPEG, GIF or WebP only, drawn scaled down
// to at most 400 px on the longer side (never enlarged), a JPEG encoded again
// as JPEG of quality 0.85, any other as PNG; the original when drawing fails.

export const IMAGE_TYPES = ['image/png', 'image/jpeg', 'image/gif', 'image/webp'];
export const IMAGE_MAX_SIDE = 400;

/** The size an image is drawn at. */
export function scaledSize(width: number, height: number): { width: number; height: number } {
  const longer = Math.max(width, height);
  if (longer <= IMAGE_MAX_SIDE || longer === 0) return { width, height };
  const ratio = IMAGE_MAX_SIDE / longer;
  return {
    width: Math.max(1, Math.round(width * ratio)),
    height: Math.max(1, Math.round(height * ratio)),
  };
}

const readAsDataUrl = (file: Blob): Promise<string> =>
  new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(String(reader.result));
    reader.onerror = () => reject(reader.error);
    reader.readAsDataURL(file);
  });

/** The data URL to insert, or null for a file that is not one of the image types. */
export async function scaleImage(file: File): Promise<string | null> {
  if (!IMAGE_TYPES.includes(file.type)) return null;
  const original = await readAsDataUrl(file);
  try {
    const bitmap = await createImageBitmap(file);
    const size = scaledSize(bitmap.width, bitmap.height);
    const canvas = document.createElement('canvas');
    canvas.width = size.width;
    canvas.height = size.height;
    const context = canvas.getContext('2d');
    if (!context) return original;
    context.drawImage(bitmap, 0, 0, size.width, size.height);
    bitmap.close();
    return file.type === 'image/jpeg'
      ? canvas.toDataURL('image/jpeg', 0.85)
      : canvas.toDataURL('image/png');
  } catch {
    return original;
  }
}
