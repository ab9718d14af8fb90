// DecorationBatchUV: batched banners (DecorationBanner's look over baked colours), each vertex
// placed by its slot of the transformed bone table.
float4x4 TransformedBoneTable[28];
float4 Colors[4];
int ColorCount = 0;
float PausedFlash : FLOATBYNAME_PausedFlash = 0;
float4 PausedFlashColor : FLOATFOURBYNAME_PausedFlashColor = {0, 0, 0, 0};
struct VSIn { float4 Pos : POSITION; float2 Tex : TEXCOORD0; float4 Color : COLOR0; float4 Slot : BLENDINDICES; };
struct VSOut { float4 Pos : POSITION; float2 Tex : TEXCOORD0; float4 Color : COLOR0; };
VSOut VS(VSIn i) {
  VSOut o;
  o.Pos = mul(float4(i.Pos.xyz, 1), TransformedBoneTable[(int)i.Slot.x]);
  o.Tex = i.Tex;
  o.Color = i.Color;
  return o;
}
float4 Banded(float2 t, float4 c) {
  if (ColorCount <= 0) return c;
  int band = min((int)(saturate(t.x) * ColorCount), ColorCount - 1);
  return float4(c.rgb * Colors[band].rgb, c.a);
}
float4 PS(float2 t : TEXCOORD0, float4 c : COLOR0) : COLOR0 { return Banded(t, c); }
float4 Paused(float4 c) { return float4(lerp(c.rgb, PausedFlashColor.rgb, PausedFlash), c.a); }
float4 PSPaused(float2 t : TEXCOORD0, float4 c : COLOR0) : COLOR0 { return Paused(Banded(t, c)); }
technique DefaultTechnique { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(); CullMode = None; } }
technique PausedTechnique { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PSPaused(); CullMode = None; } }
