// The product's own texts and marks, as the interface shows them.
export const PRODUCT_NAME = 'Varnolt';
export const POWERED_BY = 'Powered by Tovik OS';
export const PRODUCT_TAGLINE = 'Plan counts & bid intelligence';
export const LOGO_PATH = '/assets/varnolt-mark-transparent-1024-ej5Sk1Vh.png';
