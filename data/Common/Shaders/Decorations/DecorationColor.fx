// DecorationColor: a track decoration's grey vertices (red channel) mixed from BlackColor to
// WhiteColor.
float4x4 WorldViewProj : WORLDVIEWPROJECTION;
float4 WhiteColor <string UIName = "WhiteColor";> = {1, 1, 1, 1};
float4 BlackColor <string UIName = "BlackColor";> = {0, 0, 0, 1};
float PausedFlash : FLOATBYNAME_PausedFlash = 0;
float4 PausedFlashColor : FLOATFOURBYNAME_PausedFlashColor = {0, 0, 0, 0};
struct VSIn { float4 Pos : POSITION; float4 Color : COLOR0; };
struct VSOut { float4 Pos : POSITION; float4 Color : COLOR0; };
float4 Mixed(float4 c) { return float4(lerp(BlackColor.rgb, WhiteColor.rgb, c.r), c.a); }
VSOut VS(VSIn i) {
  VSOut o;
  o.Pos = mul(float4(i.Pos.xyz, 1), WorldViewProj);
  o.Color = Mixed(i.Color);
  return o;
}
float4 PS(float4 c : COLOR0) : COLOR0 { return c; }
float4 Paused(float4 c) { return float4(lerp(c.rgb, PausedFlashColor.rgb, PausedFlash), c.a); }
float4 PSPaused(float4 c : COLOR0) : COLOR0 { return Paused(c); }
technique DefaultTechnique { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(); CullMode = None; } }
technique PausedTechnique { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PSPaused(); CullMode = None; } }
